#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The format and length of a RIFF WAVE file (PCM or float samples).
class WaveFile
{
public:
  /// Reads the header of the file at path (a regular file; the samples are
  /// not read); returns false with a message in outError
  /// when it cannot be read or is not a valid file, leaving the fields untouched.
  bool Load(const std::string& path, std::string& outError);
  /// Reads a file image; same failure rule as Load.
  bool Parse(const uint8_t* data, size_t size, std::string& outError);

  uint16_t Channels = 0;
  uint32_t SampleRate = 0;       // frames per second
  uint16_t BitsPerSample = 0;
  uint64_t FrameCount = 0;
  double Duration = 0.0;         // s

private:
  bool i_Parse(uint64_t size, const std::function<bool(uint64_t, size_t, uint8_t*)>& readAt, std::string& outError);
};
