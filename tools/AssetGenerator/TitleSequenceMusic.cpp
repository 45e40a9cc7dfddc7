#include "TitleSequenceMusic.h"

#include <cmath>
#include <stdexcept>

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
