#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A Standard MIDI File (formats 0 and 1) read into one time-ordered list of
// channel messages and marker/cue texts, with times in seconds from the tempo map.
class MidiFile
{
public:
  enum EventKind : uint8_t
  {
    mek_Channel,  // a channel voice message: Status, Data1, Data2
    mek_Marker,   // a marker meta event: Text
    mek_Cue,      // a cue point meta event: Text
  };

  struct Event
  {
    uint64_t Tick = 0;
    double Time = 0.0;    // s from the start of the file
    EventKind Kind = mek_Channel;
    uint8_t Status = 0;   // status byte with its channel bits
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;    // 0 for messages with one data byte
    std::string Text;
  };

  struct TempoChange
  {
    uint64_t Tick = 0;
    uint32_t MicrosecondsPerQuarter = 500000;
  };

  /// Reads the file at path (a regular file of at most BankFile::k_MaxBytes);
  /// returns false with a message in outError and leaves this object empty when
  /// it cannot be read or is not a valid file. A tempo of 0 is ignored with a
  /// warning naming the file.
  bool Load(const std::string& path, std::string& outError);
  /// Reads a file image; same failure rule as Load.
  bool Parse(const uint8_t* data, size_t size, std::string& outError);

  uint16_t Format = 0;
  uint16_t TrackCount = 0;
  uint16_t TicksPerQuarter = 0;  // 0 for SMPTE time division
  /// Every channel message and text event of all tracks, by tick; ties keep track order.
  std::vector<Event> Events;
  /// Tempo map by tick (empty means 120 beats per minute throughout).
  std::vector<TempoChange> Tempos;
  /// Time of the latest end of track (s).
  double Duration = 0.0;

private:
  void Clear();
  // The file being parsed, for warnings.
  std::string i_Source;
};
