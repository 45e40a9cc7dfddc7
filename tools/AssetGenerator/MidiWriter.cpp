/*
 * Encodes a described piece of music as a Standard MIDI File. WriteMidi gathers tempos, signatures
 * and texts into a first track and then handles the note tracks one by one, checking values as it
 * goes. Events are collected with absolute ticks in whatever order the lists give them, and Chunk
 * sorts them and converts the ticks to delta times. The output string is assigned at the very end,
 * so a failed call leaves it as it was.
 */
#include "MidiWriter.h"

#include <algorithm>

namespace Vireo::AssetGenerator
{
namespace
{
// An encoded event without its delta time. The tick stays absolute so that events from separate
// lists can be merged first.
struct TimedBytes
{
    uint32_t tick = 0;
    int order = 0;  // at equal ticks: meta first, then programs, controllers, note-offs, note-ons
    std::string bytes;
};

// Writes seven bits per byte, highest group first, with the top bit set on all but the last byte:
// 480 is 3 * 128 + 96 and becomes 83 60 in hex. Five bytes are enough for 32 bits.
void Variable(std::string& out, uint32_t value)
{
    char reversed[5];
    int count = 0;
    reversed[count++] = char(value & 0x7F);
    while (value >>= 7)
        reversed[count++] = char(0x80 | (value & 0x7F));
    while (count)
        out.push_back(reversed[--count]);
}

// Most significant byte first; bits above the requested bytes are dropped. 500000 in three bytes
// is 07 A1 20 in hex.
void Be(std::string& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(char(uint8_t(value >> (8 * i))));
}

// The channel fills the low four bits of the status byte, so it must be at most 15 or it would
// change the message type. Program changes carry a single data byte.
std::string Channel(uint8_t status, uint8_t channel, uint8_t a, uint8_t b, bool twoBytes = true)
{
    std::string out;
    out.push_back(char(status | channel));
    out.push_back(char(a));
    if (twoBytes)
        out.push_back(char(b));
    return out;
}

std::string Chunk(std::vector<TimedBytes> events, uint32_t endTick)
{
    // Note-offs go before note-ons of the same tick so that a key struck again just as it ends is
    // not silenced at once. The stable sort keeps list order among events of equal tick and rank.
    std::stable_sort(events.begin(), events.end(), [](const TimedBytes& a, const TimedBytes& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string body;
    uint32_t tick = 0;
    for (const TimedBytes& e : events)
    {
        Variable(body, e.tick - tick);
        tick = e.tick;
        body += e.bytes;
    }
    // The end mark follows the last event even when endTick is earlier; without the max the
    // unsigned difference would wrap around.
    Variable(body, std::max(endTick, tick) - tick);
    // The explicit length keeps the closing zero byte, which would otherwise end the literal.
    body += std::string("\xFF\x2F\x00", 3);
    std::string out = "MTrk";
    Be(out, uint32_t(body.size()), 4);
    return out + body;
}
}

bool WriteMidi(const MidiPiece& piece, std::string& bytes, std::string& error)
{
    // The top bit of this 16-bit field would select timecode-based timing instead of ticks per
    // quarter.
    if (piece.ticksPerQuarter == 0 || piece.ticksPerQuarter > 0x7FFF)
    {
        error = "ticks per quarter must be 1 to 32767";
        return false;
    }
    std::vector<TimedBytes> conductor;
    for (const MidiTempo& tempo : piece.tempos)
    {
        if (tempo.microsecondsPerQuarter == 0 || tempo.microsecondsPerQuarter > 0xFFFFFF)
        {
            error = "a tempo must be 1 to 16777215 microseconds per quarter";
            return false;
        }
        std::string meta("\xFF\x51\x03", 3);
        Be(meta, tempo.microsecondsPerQuarter, 3);
        conductor.push_back({tempo.tick, 0, meta});
    }
    for (const MidiTimeSignature& signature : piece.timeSignatures)
    {
        if (signature.numerator == 0 || signature.denominatorPower > 7 || signature.clocksPerClick == 0 ||
            signature.thirtySecondsPerQuarter == 0)
        {
            error = "a time signature needs a numerator, a denominator of at most 2^7 and nonzero clocks";
            return false;
        }
        std::string meta("\xFF\x58\x04", 3);
        for (uint8_t byte : {signature.numerator, signature.denominatorPower, signature.clocksPerClick,
                             signature.thirtySecondsPerQuarter})
            meta.push_back(char(byte));
        conductor.push_back({signature.tick, 0, meta});
    }
    for (const MidiText& text : piece.texts)
    {
        std::string meta;
        meta.push_back('\xFF');
        meta.push_back(text.cue ? '\x07' : '\x06');
        Variable(meta, uint32_t(text.text.size()));
        conductor.push_back({text.tick, 0, meta + text.text});
    }

    std::string out = "MThd";
    // The header holds six bytes: format 1, the track count including the conductor track, and the
    // time division.
    Be(out, 6, 4);
    Be(out, 1, 2);
    Be(out, uint32_t(piece.tracks.size() + 1), 2);
    Be(out, piece.ticksPerQuarter, 2);
    out += Chunk(conductor, piece.endTick);
    for (const MidiTrack& track : piece.tracks)
    {
        std::vector<TimedBytes> events;
        // Data bytes must stay below 128, because a set top bit marks a status byte.
        auto valid = [&](uint8_t channel, std::initializer_list<uint8_t> values) {
            if (channel > 15 || std::any_of(values.begin(), values.end(), [](uint8_t v) { return v > 127; }))
            {
                error = "a channel must be 0 to 15 and a key, velocity, program or value 0 to 127";
                return false;
            }
            return true;
        };
        for (const MidiProgram& p : track.programs)
        {
            if (!valid(p.channel, {p.program}))
                return false;
            events.push_back({p.tick, 1, Channel(0xC0, p.channel, p.program, 0, false)});
        }
        for (const MidiControl& c : track.controls)
        {
            if (!valid(c.channel, {c.controller, c.value}))
                return false;
            events.push_back({c.tick, 2, Channel(0xB0, c.channel, c.controller, c.value)});
        }
        for (const MidiNote& n : track.notes)
        {
            // A note-on with velocity 0 means note-off in MIDI, so it is refused. The message for
            // it replaces any that valid has set.
            if (!valid(n.channel, {n.key, n.velocity}) || n.velocity == 0)
            {
                if (n.velocity == 0)
                    error = "a note needs a velocity of 1 to 127";
                return false;
            }
            events.push_back({n.tick, 4, Channel(0x90, n.channel, n.key, n.velocity)});
            events.push_back({n.tick + n.length, 3, Channel(0x80, n.channel, n.key, 0)});
        }
        out += Chunk(events, piece.endTick);
    }
    bytes = std::move(out);
    return true;
}
}
