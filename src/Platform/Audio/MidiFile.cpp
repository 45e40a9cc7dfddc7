/*
 * Reads a Standard MIDI File image into one list of events sorted by tick, each with its time in
 * seconds. Load fetches the bytes and hands them to Parse, which checks the header, walks the
 * chunks and gives each track to ParseTrack. The tracks' events and tempo changes are then merged
 * and sorted, and only after that are ticks turned into seconds, because a tempo change in one
 * track applies to the others too. Errors travel back as a false result with a message.
 */
#include "Audio/MidiFile.h"

#include "Audio/BankFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
  // A bounds-checked cursor over a byte range; every read fails instead of overrunning.
  struct Reader
  {
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;

    // Relies on Pos never passing Size, since the unsigned subtraction would otherwise wrap to a
    // huge count. The methods here keep to that by testing before they move Pos.
    size_t Left() const { return Size - Pos; }
    bool Byte(uint8_t& out)
    {
      if (Pos >= Size)
        return false;
      out = Data[Pos++];
      return true;
    }
    bool Peek(uint8_t& out) const
    {
      if (Pos >= Size)
        return false;
      out = Data[Pos];
      return true;
    }
    bool U16(uint16_t& out)
    {
      if (Left() < 2)
        return false;
      // MIDI files store numbers high byte first: the bytes 0x01 0xE0 give 480.
      out = uint16_t(Data[Pos] << 8 | Data[Pos + 1]);
      Pos += 2;
      return true;
    }
    bool U32(uint32_t& out)
    {
      if (Left() < 4)
        return false;
      // The casts come before the shifts because a byte promotes to a signed int, which a shift by
      // 24 could overflow.
      out = uint32_t(Data[Pos]) << 24 | uint32_t(Data[Pos + 1]) << 16 | uint32_t(Data[Pos + 2]) << 8 | Data[Pos + 3];
      Pos += 4;
      return true;
    }
    bool Skip(size_t count)
    {
      if (Left() < count)
        return false;
      Pos += count;
      return true;
    }
  };

  enum class VarResult { Ok, Truncated, TooLong };

  // Variable-length quantity: at most four bytes of seven bits each.
  VarResult ReadVariable(Reader& reader, uint32_t& out)
  {
    out = 0;
    for (int i = 0; i < 4; ++i)
    {
      uint8_t byte;
      if (!reader.Byte(byte))
        return VarResult::Truncated;
      // Each byte adds seven low bits, and a set top bit means that another byte follows. 0x81
      // 0x48 gives 1 << 7 | 72 = 200. Four bytes hold 28 bits, so the result fits easily.
      out = out << 7 | (byte & 0x7F);
      if (!(byte & 0x80))
        return VarResult::Ok;
    }
    // The fourth byte still announced another one.
    return VarResult::TooLong;
  }

  bool Fail(std::string& outError, const std::string& message)
  {
    outError = message;
    return false;
  }

  struct TrackResult
  {
    std::vector<MidiFile::Event> Events;
    std::vector<MidiFile::TempoChange> Tempos;
    // Kept for Parse, which prints the warnings because it knows the name of the file.
    std::vector<uint64_t> IgnoredTempoTicks;
    uint64_t EndTick = 0;
  };

  // Decodes the body of one track chunk. The reader is passed by value and covers that chunk
  // alone, so a damaged track cannot run on into the next one. Delta times add up to an absolute
  // tick, and success is reported only at an end-of-track event; running out of bytes first is an
  // error.
  bool ParseTrack(Reader reader, int trackIndex, TrackResult& out, std::string& outError)
  {
    const std::string where = "track " + std::to_string(trackIndex) + ": ";
    uint64_t tick = 0;
    uint8_t running = 0;
    while (reader.Left() > 0)
    {
      uint32_t delta;
      switch (ReadVariable(reader, delta))
      {
        case VarResult::Truncated: return Fail(outError, where + "truncated delta time");
        case VarResult::TooLong: return Fail(outError, where + "delta time longer than four bytes");
        case VarResult::Ok: break;
      }
      tick += delta;

      uint8_t status;
      // Only peeks, because under running status this byte is already the first data byte of the
      // message and must stay unread. After 0x90 0x3C 0x40, the bytes 0x3E 0x40 following a delta
      // time form a second 0x90 message.
      if (!reader.Peek(status))
        return Fail(outError, where + "truncated event");
      if (status & 0x80)
        reader.Skip(1);
      else if (running)
        status = running;
      else
        return Fail(outError, where + "data byte without a running status");

      if (status < 0xF0)
      {
        const uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // messages two.
        const int dataCount = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        MidiFile::Event event;
        event.Tick = tick;
        event.Kind = MidiFile::mek_Channel;
        event.Status = status;
        uint8_t data[2] = {0, 0};
        for (int i = 0; i < dataCount; ++i)
        {
          if (!reader.Byte(data[i]))
            return Fail(outError, where + "truncated channel message");
          // Data bytes have the top bit clear, so a set bit means the message was cut short or the
          // stream is out of step.
          if (data[i] & 0x80)
            return Fail(outError, where + "status byte inside a channel message");
        }
        event.Data1 = data[0];
        event.Data2 = data[1];
        out.Events.push_back(std::move(event));
        running = status;
        continue;
      }

      // System exclusive and meta events cancel the running status.
      running = 0;
      if (status == 0xF0 || status == 0xF7)
      {
        uint32_t length;
        // The length must be read before Skip uses it; the short-circuit guarantees that order.
        if (ReadVariable(reader, length) != VarResult::Ok || !reader.Skip(length))
          return Fail(outError, where + "truncated system exclusive event");
        continue;
      }
      if (status != 0xFF)
      {
        char text[8];
        std::snprintf(text, sizeof(text), "0x%02X", status);
        return Fail(outError, where + "unexpected status byte " + text);
      }

      uint8_t type;
      uint32_t length;
      if (!reader.Byte(type) || ReadVariable(reader, length) != VarResult::Ok || reader.Left() < length)
        return Fail(outError, where + "truncated meta event");
      // The whole body is known to lie inside the chunk by now. Skipping it before the switch
      // leaves the reader at the next event whatever the type, so unknown types need no handling.
      const uint8_t* body = reader.Data + reader.Pos;
      reader.Skip(length);
      switch (type)
      {
        case 0x2F:
          // Bytes after the end-of-track event in the same chunk are not looked at.
          out.EndTick = tick;
          return true;
        case 0x51:
          if (length != 3)
            return Fail(outError, where + "tempo event of length " + std::to_string(length));
        {
          const uint32_t microseconds = uint32_t(body[0]) << 16 | uint32_t(body[1]) << 8 | body[2];
          // No time would pass until the next tempo: the previous tempo stays.
          if (microseconds == 0)
            out.IgnoredTempoTicks.push_back(tick);
          else
            out.Tempos.push_back({tick, microseconds});
          break;
        }
        case 0x06:
        case 0x07:
        {
          MidiFile::Event event;
          event.Tick = tick;
          event.Kind = type == 0x06 ? MidiFile::mek_Marker : MidiFile::mek_Cue;
          // The text is taken with its stored length, as it has no terminating zero to rely on.
          event.Text.assign(reinterpret_cast<const char*>(body), length);
          out.Events.push_back(std::move(event));
          break;
        }
        default:
          break;
      }
    }
    return Fail(outError, where + "no end-of-track event (truncated track)");
  }
}

// Leaves i_Source alone: Load sets it just before Parse, which calls Clear again, and the tempo
// warnings still need the name.
void MidiFile::Clear()
{
  Format = 0;
  TrackCount = 0;
  TicksPerQuarter = 0;
  Events.clear();
  Tempos.clear();
  Duration = 0.0;
}

bool MidiFile::Load(const std::string& path, std::string& outError)
{
  Clear();
  std::vector<uint8_t> bytes;
  if (!BankFile::ReadAll(path, bytes, outError))
    return false;
  i_Source = path;
  const bool parsed = Parse(bytes.data(), bytes.size(), outError);
  // Emptied again so that a later direct call of Parse does not blame this file in its warnings.
  i_Source.clear();
  return parsed;
}

bool MidiFile::Parse(const uint8_t* data, size_t size, std::string& outError)
{
  Clear();
  // Null data counts as an empty image and fails the header check below.
  Reader reader{data, data ? size : 0};

  uint32_t headerLength;
  if (reader.Left() < 4 || std::string(reinterpret_cast<const char*>(data), 4) != "MThd")
    return Fail(outError, "not a MIDI file (no header chunk)");
  reader.Skip(4);
  uint16_t format, trackCount, division;
  if (!reader.U32(headerLength) || headerLength < 6 || reader.Left() < headerLength)
    return Fail(outError, "truncated header chunk");
  // A header may be longer than the six bytes used here. Jumping to its stated end skips the extra
  // ones, and the length check above means the three U16 reads cannot fail.
  const size_t headerEnd = reader.Pos + headerLength;
  reader.U16(format);
  reader.U16(trackCount);
  reader.U16(division);
  reader.Pos = headerEnd;
  if (format > 1)
    return Fail(outError, "format " + std::to_string(format) + " is not supported");
  if (trackCount == 0 || (format == 0 && trackCount != 1))
    return Fail(outError, "format " + std::to_string(format) + " with " + std::to_string(trackCount) + " tracks");

  // Seconds per tick without tempo: SMPTE division fixes it, PPQ leaves it to the tempo map.
  double smpteSecondsPerTick = 0.0;
  if (division & 0x8000)
  {
    // The high byte holds the frame rate as a negative number. A division of 0xE728 has 0xE7 =
    // -25, so 25 frames of 0x28 = 40 ticks each, which makes a tick 1 ms. A rate of 29 stands for
    // 29.97.
    const int framesPerSecond = -int(int8_t(division >> 8));
    const int ticksPerFrame = division & 0xFF;
    if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30) ||
        ticksPerFrame == 0)
      return Fail(outError, "invalid SMPTE time division");
    smpteSecondsPerTick = 1.0 / ((framesPerSecond == 29 ? 29.97 : framesPerSecond) * ticksPerFrame);
  }
  else if (division == 0)
    return Fail(outError, "zero ticks per quarter note");

  std::vector<Event> events;
  std::vector<TempoChange> tempos;
  uint64_t endTick = 0;
  int tracksRead = 0;
  // Counts track chunks only, so skipped chunks do not use up the header's track count, and
  // whatever follows the last expected track is not read.
  while (tracksRead < trackCount)
  {
    char type[4];
    uint32_t length = 0;
    if (reader.Left() < 8)
      return Fail(outError, "truncated file: " + std::to_string(tracksRead) + " of " + std::to_string(trackCount) +
                                " tracks present");
    std::copy(data + reader.Pos, data + reader.Pos + 4, type);
    reader.Skip(4);
    reader.U32(length);
    if (reader.Left() < length)
      return Fail(outError, "truncated chunk (track " + std::to_string(tracksRead) + ")");
    Reader chunk{data + reader.Pos, length};
    reader.Skip(length);
    // Chunks of other types are skipped, as the format asks.
    if (std::string(type, 4) != "MTrk")
      continue;
    TrackResult track;
    if (!ParseTrack(chunk, tracksRead, track, outError))
      return false;
    events.insert(events.end(), std::make_move_iterator(track.Events.begin()),
                  std::make_move_iterator(track.Events.end()));
    tempos.insert(tempos.end(), track.Tempos.begin(), track.Tempos.end());
    for (uint64_t tick : track.IgnoredTempoTicks)
      std::fprintf(stderr, "MIDI: '%s' track %d: ignoring a tempo of 0 microseconds per quarter note at tick %llu\n",
                   i_Source.empty() ? "(in memory)" : i_Source.c_str(), tracksRead, (unsigned long long)tick);
    endTick = std::max(endTick, track.EndTick);
    ++tracksRead;
  }

  // Tracks were appended in order, so a stable sort by tick keeps track order on ties.
  auto byTick = [](const auto& a, const auto& b) { return a.Tick < b.Tick; };
  std::stable_sort(events.begin(), events.end(), byTick);
  std::stable_sort(tempos.begin(), tempos.end(), byTick);

  // Walk the tempo map once alongside the sorted ticks.
  size_t tempoIndex = 0;
  uint64_t segmentTick = 0;
  double segmentTime = 0.0;
  // Until the first tempo change a quarter note lasts 0.5 s, so with 480 ticks per quarter a tick
  // is about 1.04 ms.
  double secondsPerTick = smpteSecondsPerTick ? smpteSecondsPerTick : 0.5 / division;
  // Only moves forward through the tempo map, so ticks must be passed in rising order, which the
  // sort above provides. Each tempo change closes a segment at the old rate and starts a new one.
  // With 480 ticks per quarter and a change to 250000 at tick 960, that segment starts at 1.0 s,
  // and tick 1440 falls at 1.0 + 480 * 0.25 / 480 = 1.25 s.
  auto timeOf = [&](uint64_t tick) {
    if (!smpteSecondsPerTick)
      while (tempoIndex < tempos.size() && tempos[tempoIndex].Tick <= tick)
      {
        segmentTime += double(tempos[tempoIndex].Tick - segmentTick) * secondsPerTick;
        segmentTick = tempos[tempoIndex].Tick;
        secondsPerTick = tempos[tempoIndex].MicrosecondsPerQuarter * 1e-6 / division;
        ++tempoIndex;
      }
    return segmentTime + double(tick - segmentTick) * secondsPerTick;
  };
  for (Event& event : events)
    event.Time = timeOf(event.Tick);

  // The members are filled only once every check has passed, so a failed parse leaves the object
  // as Clear left it.
  Format = format;
  TrackCount = trackCount;
  TicksPerQuarter = smpteSecondsPerTick ? 0 : division;
  Events = std::move(events);
  Tempos = std::move(tempos);
  Duration = timeOf(endTick);
  return true;
}
