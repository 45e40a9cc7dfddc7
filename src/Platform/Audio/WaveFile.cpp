#include "Audio/WaveFile.h"

#include "Audio/BankFile.h"

#include <cstring>
#include <functional>
#include <unistd.h>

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

// Walks the chunks reading only their headers and the format chunk, so the
// samples themselves are never read. readAt fills `count` bytes from `offset`.
bool WaveFile::i_Parse(uint64_t size, const std::function<bool(uint64_t, size_t, uint8_t*)>& readAt,
                       std::string& outError)
{
  uint8_t riff[12];
  if (size < 12 || !readAt(0, 12, riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return Fail(outError, "not a RIFF WAVE file");

  bool haveFormat = false;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  uint64_t pos = 12;
  while (size - pos >= 8)
  {
    uint8_t chunk[8];
    if (!readAt(pos, 8, chunk))
      return Fail(outError, "cannot read the file");
    const uint32_t length = Le32(chunk + 4);
    pos += 8;
    if (size - pos < length)
      return Fail(outError, "truncated chunk");
    if (std::memcmp(chunk, "fmt ", 4) == 0)
    {
      uint8_t format[16];
      if (length < 16)
        return Fail(outError, "format chunk too short");
      if (!readAt(pos, 16, format))
        return Fail(outError, "cannot read the file");
      formatTag = Le16(format);
      channels = Le16(format + 2);
      rate = Le32(format + 4);
      blockAlign = Le16(format + 12);
      bits = Le16(format + 14);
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

bool WaveFile::Load(const std::string& path, std::string& outError)
{
  uint64_t size = 0;
  const int descriptor = BankFile::OpenRegular(path, size, outError);
  if (descriptor < 0)
    return false;
  const bool parsed = i_Parse(
      size,
      [descriptor](uint64_t offset, size_t count, uint8_t* out) {
        for (size_t done = 0; done < count;)
        {
          const ssize_t got = pread(descriptor, out + done, count - done, off_t(offset + done));
          if (got <= 0)
            return false;
          done += size_t(got);
        }
        return true;
      },
      outError);
  close(descriptor);
  return parsed;
}

bool WaveFile::Parse(const uint8_t* data, size_t size, std::string& outError)
{
  if (!data)
    return Fail(outError, "not a RIFF WAVE file");
  return i_Parse(
      size,
      [data, size](uint64_t offset, size_t count, uint8_t* out) {
        if (offset > size || size - offset < count)
          return false;
        std::memcpy(out, data + offset, count);
        return true;
      },
      outError);
}
