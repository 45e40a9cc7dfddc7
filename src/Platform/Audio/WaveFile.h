#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Decoded samples of a WAVE file: interleaved floats (-1 to 1), one or two channels.
struct WaveSamples
{
  uint16_t Channels = 0;
  uint32_t SampleRate = 0;
  std::vector<float> Frames;  // Channels values per frame

  size_t FrameCount() const { return Channels ? Frames.size() / Channels : 0; }
};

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

  /// Reads the header and the samples of the file at path: mono or stereo,
  /// 8/16/24/32-bit integer or 32-bit float, at most BankFile::k_MaxBytes of
  /// sample data; false with a message otherwise.
  bool LoadSamples(const std::string& path, WaveSamples& outSamples, std::string& outError);
  /// Same from a file image.
  bool ParseSamples(const uint8_t* data, size_t size, WaveSamples& outSamples, std::string& outError);

  uint16_t Channels = 0;
  uint32_t SampleRate = 0;       // frames per second
  uint16_t BitsPerSample = 0;
  uint64_t FrameCount = 0;
  double Duration = 0.0;         // s

private:
  using ReadAt = std::function<bool(uint64_t, size_t, uint8_t*)>;
  bool i_Parse(uint64_t size, const ReadAt& readAt, std::string& outError);
  bool i_Samples(const ReadAt& readAt, WaveSamples& outSamples, std::string& outError) const;

  bool i_Float = false;      // float samples rather than integers
  uint16_t i_BlockAlign = 0;
  uint64_t i_DataOffset = 0;
};
