/*
 * Composes file images from the inside out: events become a track body, bodies get a chunk header
 * with their length, and tracks are joined behind the file header. Each helper returns its own
 * byte vector, so calls nest. Nothing is validated or added silently, so a caller must supply the
 * end-of-track event itself.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builds Standard MIDI File images byte by byte for the tests.
namespace MidiBytes
{
  using Bytes = std::vector<uint8_t>;

  inline void Append(Bytes& out, std::initializer_list<uint8_t> bytes) { out.insert(out.end(), bytes); }
  inline void Append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

  // Most significant byte first, as the chunk lengths need.
  inline void U32(Bytes& out, uint32_t v) { Append(out, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }

  inline Bytes Variable(uint32_t v)
  {
    // Groups of seven bits are collected lowest first and then reversed; all but the last byte
    // carry 0x80. For 200 that is 0x48, then 0x81, returned as 81 48. Zero still gives one byte.
    Bytes reversed{uint8_t(v & 0x7F)};
    while (v >>= 7)
      reversed.push_back(uint8_t(0x80 | (v & 0x7F)));
    return Bytes(reversed.rbegin(), reversed.rend());
  }

  // Track body helpers: each takes the delta time in ticks.
  inline Bytes Event(uint32_t delta, std::initializer_list<uint8_t> bytes)
  {
    Bytes out = Variable(delta);
    Append(out, bytes);
    return out;
  }
  inline Bytes Tempo(uint32_t delta, uint32_t microsecondsPerQuarter)
  {
    return Event(delta, {0xFF, 0x51, 0x03, uint8_t(microsecondsPerQuarter >> 16), uint8_t(microsecondsPerQuarter >> 8),
                         uint8_t(microsecondsPerQuarter)});
  }
  inline Bytes Text(uint32_t delta, uint8_t metaType, const std::string& text)
  {
    Bytes out = Event(delta, {0xFF, metaType});
    Append(out, Variable(uint32_t(text.size())));
    out.insert(out.end(), text.begin(), text.end());
    return out;
  }
  inline Bytes EndOfTrack(uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }

  inline Bytes Track(std::initializer_list<Bytes> events)
  {
    Bytes body;
    for (const Bytes& e : events)
      Append(body, e);
    Bytes out{'M', 'T', 'r', 'k'};
    U32(out, uint32_t(body.size()));
    Append(out, body);
    return out;
  }

  inline Bytes File(uint16_t format, uint16_t division, std::initializer_list<Bytes> tracks, int trackCount = -1)
  {
    // A trackCount of 0 or more goes into the header as given, even if it differs from the tracks
    // that follow.
    const uint16_t count = uint16_t(trackCount < 0 ? tracks.size() : trackCount);
    Bytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(format), uint8_t(count >> 8), uint8_t(count),
              uint8_t(division >> 8), uint8_t(division)};
    for (const Bytes& t : tracks)
      Append(out, t);
    return out;
  }
}
