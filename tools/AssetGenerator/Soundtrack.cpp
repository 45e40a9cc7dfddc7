/*
 * Composes a looping 68-bar piece in code and returns it as a MIDI file. Each part function fills
 * its own track on its own channel, and the bass, arpeggio and chords read the same four-chord
 * table by bar number, which keeps them in harmony with the lead's four-bar phrases.
 * SoundtrackPiece gathers the tracks, adds tempo and text events and trims the notes at the loop
 * point; SoundtrackFiles then serialises the result. Times are in ticks throughout.
 */
#include "Soundtrack.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace Vireo::AssetGenerator
{
namespace
{
// Divisible by 8, so the shorter lengths are whole ticks: 240, 120 and 60. A bar is 1920.
constexpr uint32_t k_Quarter = 480;
constexpr uint32_t k_Eighth = k_Quarter / 2;
constexpr uint32_t k_Sixteenth = k_Quarter / 4;
constexpr uint32_t k_ThirtySecond = k_Quarter / 8;
constexpr uint32_t k_Bar = 4 * k_Quarter;
// Keep this a multiple of 4: the chord progression and the edge light's wave both span four bars,
// so 17 full rounds lead back to their start when the piece loops.
constexpr uint32_t k_Bars = 68;
constexpr uint32_t k_End = k_Bars * k_Bar;
// A note still held when the piece loops would stay on: all end a sixteenth early.
constexpr uint32_t k_LastNoteEnd = k_End - k_Sixteenth;

constexpr uint8_t k_LightChannel = 0;
constexpr uint8_t k_BeatChannel = 1;
constexpr uint8_t k_BassChannel = 2;
constexpr uint8_t k_ArpeggioChannel = 3;
constexpr uint8_t k_ChordChannel = 4;
constexpr uint8_t k_LeadChannel = 5;

// One chord of the four-bar progression, in each part's range.
struct Chord
{
    uint8_t root, fifth;            // bass, 0-23
    std::array<uint8_t, 4> arpeggio; // 24-47
    std::array<uint8_t, 3> pad;      // 48-71
};

// A minor, F, C, G.
constexpr std::array<Chord, 4> k_Progression{{
    {21, 16, {33, 36, 40, 45}, {57, 60, 64}},
    {17, 12, {29, 33, 36, 41}, {53, 57, 60}},
    {12, 19, {24, 28, 31, 36}, {55, 60, 64}},
    {19, 14, {31, 35, 38, 43}, {55, 59, 62}},
}};

// A lead note: start and length in eighths within its bar, and its pitch (72-95).
struct Phrase
{
    uint8_t start, length, pitch;
};

// Two four-bar phrases that alternate, on the A minor pentatonic and the chord roots.
const std::vector<std::vector<Phrase>> k_LeadA{
    {{0, 2, 81}, {2, 1, 84}, {3, 1, 88}, {4, 2, 86}, {6, 2, 84}},
    {{0, 3, 81}, {3, 1, 79}, {4, 4, 77}},
    {{0, 2, 76}, {2, 2, 79}, {4, 2, 84}, {6, 2, 88}},
    {{0, 4, 86}, {4, 2, 83}, {6, 2, 79}},
};
const std::vector<std::vector<Phrase>> k_LeadB{
    {{0, 1, 88}, {1, 1, 86}, {2, 2, 84}, {4, 4, 81}},
    {{0, 2, 84}, {2, 2, 81}, {4, 2, 77}, {6, 2, 72}},
    {{0, 4, 79}, {4, 4, 76}},
    {{0, 2, 74}, {2, 2, 79}, {4, 4, 83}},
};

// The main light's pulse over one beat: full on the beat, 24 by its last thirty-second.
uint8_t Pulse(uint32_t step)
{
    return uint8_t(std::lround(127.0 - 103.0 * double(step) / 7.0));
}

MidiTrack Beat()
{
    MidiTrack track;
    for (uint32_t bar = 2; bar < k_Bars; bar += 2)
        track.notes.push_back({bar * k_Bar, k_Quarter, k_BeatChannel, 0, 100});
    return track;
}

MidiTrack Lights()
{
    MidiTrack track;
    // Corners (+25,+25), (+25,-25), (-25,-25), (-25,+25): round the square.
    constexpr std::array<uint8_t, 4> k_Chase{4, 5, 93, 91};
    constexpr uint32_t k_Beats = k_End / k_Quarter;
    for (uint32_t beat = 0; beat < k_Beats; ++beat)
    {
        const uint32_t start = beat * k_Quarter;
        const uint8_t corner = k_Chase[beat % k_Chase.size()];
        // The corner of the beat before is switched off first, so the light moves on instead of
        // adding up: beat 5 sends 0 to controller 4, then pulses controller 5.
        if (beat > 0)
            track.controls.push_back({start, k_LightChannel, k_Chase[(beat - 1) % k_Chase.size()], 0});
        for (uint32_t step = 0; step < k_Quarter / k_ThirtySecond; ++step)
        {
            const uint32_t tick = start + step * k_ThirtySecond;
            track.controls.push_back({tick, k_LightChannel, 1, Pulse(step)});
            track.controls.push_back({tick, k_LightChannel, corner, Pulse(step)});
        }
    }
    // The edge light breathes over four bars; a value is sent only when it changes.
    int last = -1;
    // These events start again from tick 0 after the chase has been written to the end, so
    // track.controls as a whole is not in tick order.
    for (uint32_t tick = 0; tick < k_End; tick += k_ThirtySecond)
    {
        const double phase = 2.0 * M_PI * double(tick) / double(4 * k_Bar);
        // Stays within 0 to 127: it starts at 64, peaks after one bar and reaches 0 after three.
        // The initial last of -1 matches no value, so the first one is always sent.
        const int value = int(std::lround(63.5 + 63.5 * std::sin(phase)));
        if (value == last)
            continue;
        track.controls.push_back({tick, k_LightChannel, 2, uint8_t(value)});
        last = value;
    }
    return track;
}

MidiTrack Bass()
{
    MidiTrack track;
    track.programs.push_back({0, k_BassChannel, 38});
    // Root, root, fifth on eighths, from the third bar on.
    constexpr std::array<bool, 8> k_Fifths{false, false, true, false, false, true, false, true};
    for (uint32_t bar = 2; bar < k_Bars; ++bar)
    {
        const Chord& chord = k_Progression[bar % k_Progression.size()];
        // Notes last 200 of 240 ticks, and the gap separates repeats of one pitch. Bar 2 takes
        // entry 2 of the progression and plays 12 12 19 12 12 19 12 19.
        for (uint32_t eighth = 0; eighth < 8; ++eighth)
            track.notes.push_back({bar * k_Bar + eighth * k_Eighth, k_Eighth - 40, k_BassChannel,
                                   k_Fifths[eighth] ? chord.fifth : chord.root, 100});
    }
    return track;
}

MidiTrack Arpeggio()
{
    MidiTrack track;
    track.programs.push_back({0, k_ArpeggioChannel, 80});
    // Up and down the chord in sixteenths, each a full sixteenth, from the fifth bar on.
    constexpr std::array<uint8_t, 6> k_Order{0, 1, 2, 3, 2, 1};
    for (uint32_t bar = 4; bar < k_Bars; ++bar)
    {
        const Chord& chord = k_Progression[bar % k_Progression.size()];
        // The six-step order restarts with each bar, since 16 is not a multiple of 6: the last
        // four sixteenths climb through 0, 1, 2, 3 and the next bar begins at 0 again.
        for (uint32_t sixteenth = 0; sixteenth < 16; ++sixteenth)
            track.notes.push_back({bar * k_Bar + sixteenth * k_Sixteenth, k_Sixteenth, k_ArpeggioChannel,
                                   chord.arpeggio[k_Order[sixteenth % k_Order.size()]], 70});
    }
    return track;
}

MidiTrack Chords()
{
    MidiTrack track;
    track.programs.push_back({0, k_ChordChannel, 89});
    for (uint32_t bar = 0; bar < k_Bars; ++bar)
        for (uint8_t pitch : k_Progression[bar % k_Progression.size()].pad)
            track.notes.push_back({bar * k_Bar, k_Bar, k_ChordChannel, pitch, 60});
    return track;
}

MidiTrack Lead()
{
    MidiTrack track;
    track.programs.push_back({0, k_LeadChannel, 81});
    for (uint32_t bar = 4; bar < k_Bars; ++bar)
    {
        // Bars 4-7 play A, 8-11 play B, and so on. As the lead enters on a multiple of 4, bar % 4
        // picks the phrase bar written for the chord of the same index.
        const auto& phrase = ((bar - 4) / 4) % 2 == 0 ? k_LeadA : k_LeadB;
        for (const Phrase& note : phrase[bar % phrase.size()])
            track.notes.push_back({bar * k_Bar + note.start * k_Eighth, note.length * k_Eighth - 20, k_LeadChannel,
                                   note.pitch, 90});
    }
    return track;
}
}

MidiPiece SoundtrackPiece()
{
    MidiPiece piece;
    piece.ticksPerQuarter = uint16_t(k_Quarter);
    // Microseconds per quarter note: 120 beats a minute, so a bar lasts 2 s and the piece 136 s.
    piece.tempos = {{0, 500000}};
    piece.timeSignatures = {{0, 4, 2, 24, 8}};
    piece.texts.push_back({k_Quarter, "Visualizer_Init", false});
    // Marks bars 2, 6, 10 and so on up to 66, two bars into each round of the progression.
    for (uint32_t bar = 2; bar < k_Bars; bar += 4)
        piece.texts.push_back({bar * k_Bar, "cut", false});
    piece.tracks = {Beat(), Lights(), Bass(), Arpeggio(), Chords(), Lead()};
    for (MidiTrack& track : piece.tracks)
    {
        // In the last bar the chord is cut from 1920 to 1800 ticks and the final bass note from
        // 200 to 120. The last arpeggio note starts right at the limit, so it gets length 0, which
        // also keeps the unsigned subtraction from wrapping.
        for (MidiNote& note : track.notes)
            if (note.tick + note.length > k_LastNoteEnd)
                note.length = note.tick < k_LastNoteEnd ? k_LastNoteEnd - note.tick : 0;
        // Removes what the cut left too short. The comparison must stay strict, because ordinary
        // arpeggio notes are exactly a sixteenth long.
        std::erase_if(track.notes, [](const MidiNote& note) { return note.length < k_Sixteenth; });
    }
    piece.endTick = k_End;
    return piece;
}

std::vector<GeneratedFile> SoundtrackFiles()
{
    std::string bytes, error;
    // The piece is built from constants alone, so a failure here is a mistake in the composition
    // and is thrown as a logic error with the writer's message.
    if (!WriteMidi(SoundtrackPiece(), bytes, error))
        throw std::logic_error("soundtrack: " + error);
    return {{"sounds/music/Soundtrack.mid", bytes}};
}
}
