#include "TitleSequenceMusic.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr uint32_t k_Second = k_TitleSequenceTicksPerSecond;

uint32_t At(double seconds)
{
    return uint32_t(seconds * k_Second + 0.5);
}

// Controller 1 from one value to another in even steps, one every 1/32 s.
void Ramp(MidiTrack& track, double from, double to, int first, int last)
{
    constexpr uint32_t k_Step = k_Second / 32;
    const uint32_t start = At(from), end = At(to);
    const uint32_t steps = (end - start) / k_Step;
    for (uint32_t i = 0; i <= steps; ++i)
    {
        const long value = std::lround(first + double(last - first) * double(i) / double(steps));
        track.controls.push_back({start + i * k_Step, 0, 1, uint8_t(value)});
    }
}

// The arrangement's fade: expression (controller 11) on a channel from full to
// quiet between the same times as the sequence's fade out.
void FadeOut(MidiTrack& track, uint8_t channel, double from, double to, int last)
{
    constexpr uint32_t k_Step = k_Second / 16;
    const uint32_t start = At(from), end = At(to);
    const uint32_t steps = (end - start) / k_Step;
    for (uint32_t i = 0; i <= steps; ++i)
    {
        const long value = std::lround(127.0 + double(last - 127) * double(i) / double(steps));
        track.controls.push_back({start + i * k_Step, channel, 11, uint8_t(value)});
    }
}

void Note(MidiTrack& track, uint8_t channel, double from, double to, uint8_t key, uint8_t velocity)
{
    track.notes.push_back({At(from), At(to) - At(from), channel, key, velocity});
}

// What the player hears on the channels the sequence does not read: a warm pad
// from the first moment, a bass under each picture, a vibraphone note on every
// letter climbing up the scale, and cymbals on the two switches and the glitch.
void Arrangement(MidiPiece& piece)
{
    constexpr uint8_t k_Pad = 1, k_Letters = 2, k_Bass = 3, k_Drums = 9;
    MidiTrack& track = piece.tracks.emplace_back();
    track.programs.push_back({0, k_Pad, 89});      // warm pad
    track.programs.push_back({0, k_Letters, 11});  // vibraphone
    track.programs.push_back({0, k_Bass, 38});     // synth bass
    for (uint8_t channel : {k_Pad, k_Letters, k_Bass})
        track.controls.push_back({0, channel, 7, 110});
    struct Chord
    {
        double from, to;
        std::vector<uint8_t> keys;
        uint8_t root;
    };
    const std::vector<Chord> chords{
        {0.0, 2.5, {50, 57, 62, 65}, 38},
        {2.5, 5.0, {46, 53, 58, 62}, 34},
        {5.0, 7.5, {43, 55, 58, 62}, 31},
        {7.5, 9.3, {45, 52, 57, 61}, 33},
    };
    for (const Chord& chord : chords)
    {
        for (uint8_t key : chord.keys)
            Note(track, k_Pad, chord.from, chord.to, key, 96);
        Note(track, k_Bass, chord.from, chord.to - 0.05, chord.root, 100);
    }
    const uint8_t melody[10] = {62, 65, 67, 69, 72, 74, 77, 79, 81, 86};
    for (int letter = 0; letter < 10; ++letter)
        Note(track, k_Letters, 2.5 + 0.5 * letter, 2.95 + 0.5 * letter, melody[letter], 110);
    Note(track, k_Drums, 2.0, 2.5, 49, 70);   // crash on "Switch 1"
    Note(track, k_Drums, 7.5, 8.0, 57, 60);   // crash on "Switch 2"
    Note(track, k_Drums, 9.0, 9.4, 52, 100);  // china on "Glitch"
    for (uint8_t channel : {k_Pad, k_Letters, k_Bass})
        FadeOut(track, channel, 7.5, 9.0, 30);
}
}

MidiPiece TitleSequencePiece()
{
    MidiPiece piece;
    piece.ticksPerQuarter = 480;
    piece.tempos.push_back({0, 500000});
    piece.tracks.emplace_back();
    MidiTrack& track = piece.tracks.back();
    Ramp(track, 0.0, 1.5, 0, 127);
    for (int letter = 0; letter < 10; ++letter)
        track.notes.push_back({At(2.5 + 0.5 * letter), At(0.2), 0, 1, 100});
    Ramp(track, 7.5, 9.0, 127, 0);
    piece.texts.push_back({At(2.0), "Switch 1", false});
    piece.texts.push_back({At(7.5), "Switch 2", false});
    piece.texts.push_back({At(9.0), "Glitch", false});
    Arrangement(piece);
    piece.endTick = At(9.5);
    return piece;
}

std::vector<GeneratedFile> TitleSequenceMusicFiles()
{
    std::string bytes, error;
    if (!WriteMidi(TitleSequencePiece(), bytes, error))
        throw std::logic_error("title sequence music: " + error);
    return {{"sounds/music/TitleSequence.mid", bytes}};
}
}
