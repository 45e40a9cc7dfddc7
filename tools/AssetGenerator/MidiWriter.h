#pragma once

// Music described in code and written as a Standard MIDI File (format 1):
// track 0 holds the tempo map and the marker and cue texts, every further
// track its notes, programs and controllers.

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo::AssetGenerator
{
struct MidiNote
{
    uint32_t tick = 0;
    uint32_t length = 0;     // ticks to the note-off
    uint8_t channel = 0;     // 0 to 15
    uint8_t key = 60;
    uint8_t velocity = 100;
};

struct MidiControl
{
    uint32_t tick = 0;
    uint8_t channel = 0;
    uint8_t controller = 0;
    uint8_t value = 0;
};

struct MidiProgram
{
    uint32_t tick = 0;
    uint8_t channel = 0;
    uint8_t program = 0;
};

struct MidiTempo
{
    uint32_t tick = 0;
    uint32_t microsecondsPerQuarter = 500000;
};

// A time signature of numerator / 2^denominatorPower (4/4 is 4 and 2).
struct MidiTimeSignature
{
    uint32_t tick = 0;
    uint8_t numerator = 4;
    uint8_t denominatorPower = 2;
    uint8_t clocksPerClick = 24;
    uint8_t thirtySecondsPerQuarter = 8;
};

struct MidiText
{
    uint32_t tick = 0;
    std::string text;
    bool cue = false;  // a cue point rather than a marker
};

struct MidiTrack
{
    std::vector<MidiProgram> programs;
    std::vector<MidiControl> controls;
    std::vector<MidiNote> notes;
};

struct MidiPiece
{
    uint16_t ticksPerQuarter = 480;
    std::vector<MidiTempo> tempos;
    std::vector<MidiTimeSignature> timeSignatures;
    std::vector<MidiText> texts;
    std::vector<MidiTrack> tracks;
    uint32_t endTick = 0;  // end of every track, at least its last event
};

// The file image; false with a message for an out-of-range channel, key, value or signature.
bool WriteMidi(const MidiPiece& piece, std::string& bytes, std::string& error);
}
