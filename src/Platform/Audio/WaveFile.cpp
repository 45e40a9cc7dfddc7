#include "Audio/WaveFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
  uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
  uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

  bool Fail(std::string& outError, const char* message)
  {
    outError = message;
    return false;
  }
}

bool WaveFile::Load(const std::string& path, std::string& outError)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return Fail(outError, "cannot open the file");
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Parse(bytes.data(), bytes.size(), outError);
}

bool WaveFile::Parse(const uint8_t* data, size_t size, std::string& outError)
{
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return Fail(outError, "not a RIFF WAVE file");

  bool haveFormat = false;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  while (size - pos >= 8)
  {
    const uint8_t* chunk = data + pos;
    const uint32_t length = Le32(chunk + 4);
    pos += 8;
    if (size - pos < length)
      return Fail(outError, "truncated chunk");
    if (std::memcmp(chunk, "fmt ", 4) == 0)
    {
      if (length < 16)
        return Fail(outError, "format chunk too short");
      formatTag = Le16(chunk + 8);
      channels = Le16(chunk + 10);
      rate = Le32(chunk + 12);
      blockAlign = Le16(chunk + 20);
      bits = Le16(chunk + 22);
      // 1 integer PCM, 3 float, 0xFFFE extensible (same layout for our purposes).
      if (formatTag != 1 && formatTag != 3 && formatTag != 0xFFFE)
        return Fail(outError, "compressed sample formats are not supported");
      if (channels == 0 || rate == 0 || blockAlign == 0 || bits == 0)
        return Fail(outError, "invalid sample format");
      haveFormat = true;
    }
    else if (std::memcmp(chunk, "data", 4) == 0)
    {
      if (!haveFormat)
        return Fail(outError, "data chunk before the format chunk");
      Channels = channels;
      SampleRate = rate;
      BitsPerSample = bits;
      FrameCount = length / blockAlign;
      Duration = double(FrameCount) / rate;
      return true;
    }
    // Chunks are padded to an even length.
    pos += length + (length & 1);
    if (pos > size)
      break;
  }
  return Fail(outError, haveFormat ? "no data chunk" : "no format chunk");
}
