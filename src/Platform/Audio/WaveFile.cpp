/*
 * Reads RIFF WAVE data from a path or a memory image and decodes it to floats. Both sources are
 * wrapped as a positioned read callback, so one chunk walk and one decoder serve them alike. The
 * walk stores the format, the length and the data offset in the object's fields; decoding depends
 * on those fields and therefore runs only after a successful walk. Failures return false with a
 * message in outError.
 */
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

  // Integer samples of 1 to 4 bytes, little-endian; 8-bit samples are unsigned.
  float IntegerSample(const uint8_t* p, unsigned bytes)
  {
    // Each width is divided by half its range, which maps the lowest value to -1: an 8-bit 0 gives
    // -1, 128 gives 0 and 255 gives about 0.992.
    switch (bytes)
    {
      case 1: return (float(p[0]) - 128.0f) / 128.0f;
      case 2: return float(int16_t(Le16(p))) / 32768.0f;
      // The three bytes fill the top of a 32-bit word so that shifting back by 8 extends the sign:
      // 00 00 80 becomes 0x80000000, then -8388608, which gives -1.
      case 3: return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0f;
      default: return float(double(int32_t(Le32(p))) / 2147483648.0);
    }
  }
}

// Walks the chunks reading only their headers and the format chunk, so the
// samples themselves are never read. readAt fills `count` bytes from `offset`.
bool WaveFile::i_Parse(uint64_t size, const ReadAt& readAt, std::string& outError)
{
  uint8_t riff[12];
  if (size < 12 || !readAt(0, 12, riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return Fail(outError, "not a RIFF WAVE file");

  bool haveFormat = false;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  uint64_t pos = 12;
  // pos never exceeds size at this test, so the unsigned difference cannot wrap. Fewer than 8
  // bytes left cannot hold another chunk header and end the walk.
  while (size - pos >= 8)
  {
    uint8_t chunk[8];
    if (!readAt(pos, 8, chunk))
      return Fail(outError, "cannot read the file");
    const uint32_t length = Le32(chunk + 4);
    pos += 8;
    // Past this check the chunk lies wholly within the stated size, so the offset and length kept
    // for a data chunk stay in range.
    if (size - pos < length)
      return Fail(outError, "truncated chunk");
    if (std::memcmp(chunk, "fmt ", 4) == 0)
    {
      // The extensible layout names the real format in its sub-format (bytes 24-25).
      uint8_t format[26] = {};
      if (length < 16)
        return Fail(outError, "format chunk too short");
      // Only a chunk of 26 bytes or more holds the sub-format; a shorter one is read up to the 16
      // bytes common to all layouts, and an extensible tag then counts as integer PCM.
      if (!readAt(pos, length >= 26 ? 26 : 16, format))
        return Fail(outError, "cannot read the file");
      formatTag = Le16(format);
      channels = Le16(format + 2);
      rate = Le32(format + 4);
      blockAlign = Le16(format + 12);
      bits = Le16(format + 14);
      // 1 integer PCM, 3 float, 0xFFFE extensible.
      if (formatTag != 1 && formatTag != 3 && formatTag != 0xFFFE)
        return Fail(outError, "compressed sample formats are not supported");
      // blockAlign and rate divide the data length below, so zeros must be refused before a data
      // chunk is reached.
      if (channels == 0 || rate == 0 || blockAlign == 0 || bits == 0)
        return Fail(outError, "invalid sample format");
      if (formatTag == 0xFFFE)
        formatTag = length >= 26 ? Le16(format + 24) : 1;
      haveFormat = true;
    }
    else if (std::memcmp(chunk, "data", 4) == 0)
    {
      if (!haveFormat)
        return Fail(outError, "data chunk before the format chunk");
      Channels = channels;
      SampleRate = rate;
      BitsPerSample = bits;
      // A partial frame at the end is dropped: 10 bytes with a block of 4 make 2 frames. At 44100
      // Hz, 176400 bytes of such blocks make 44100 frames and a Duration of 1 s.
      FrameCount = length / blockAlign;
      Duration = double(FrameCount) / rate;
      i_Float = formatTag == 3;
      i_BlockAlign = blockAlign;
      i_DataOffset = pos;
      return true;
    }
    // Chunks are padded to an even length.
    pos += length + (length & 1);
    // The padding byte of an odd last chunk may be absent, which puts pos one past size; without
    // this break, size - pos would wrap to a huge number.
    if (pos > size)
      break;
  }
  return Fail(outError, haveFormat ? "no data chunk" : "no format chunk");
}

bool WaveFile::i_Samples(const ReadAt& readAt, WaveSamples& outSamples, std::string& outError) const
{
  if (Channels != 1 && Channels != 2)
    return Fail(outError, "only mono and stereo samples are supported");
  const unsigned bytes = BitsPerSample / 8u;
  const bool integer = !i_Float && BitsPerSample % 8 == 0 && bytes >= 1 && bytes <= 4;
  const bool floating = i_Float && BitsPerSample == 32;
  if (!integer && !floating)
    return Fail(outError, "unsupported sample format (8, 16, 24 or 32-bit integers or 32-bit floats)");
  // The decoder steps through the data by sample width alone, so frames must be packed without
  // gaps: 16-bit stereo needs a block of exactly 4 bytes.
  if (i_BlockAlign != Channels * bytes)
    return Fail(outError, "the block size does not match the sample format");
  const uint64_t dataBytes = FrameCount * i_BlockAlign;
  // Checked before the buffer is allocated, so a large length in the header cannot demand that
  // much memory.
  if (dataBytes > BankFile::k_MaxBytes)
    return Fail(outError, "the samples are larger than 64 MiB");
  std::vector<uint8_t> raw(static_cast<size_t>(dataBytes));
  // An empty data chunk is valid: nothing is read and the result has no frames.
  if (dataBytes && !readAt(i_DataOffset, raw.size(), raw.data()))
    return Fail(outError, "cannot read the samples");

  WaveSamples samples;
  samples.Channels = Channels;
  samples.SampleRate = SampleRate;
  samples.Frames.resize(size_t(FrameCount) * Channels);
  for (size_t i = 0; i < samples.Frames.size(); ++i)
  {
    const uint8_t* p = raw.data() + i * bytes;
    float value;
    if (floating)
    {
      const uint32_t word = Le32(p);
      std::memcpy(&value, &word, sizeof(value));
      // A file's NaN or huge values would poison the whole mix.
      value = value == value ? (value > 1.0f ? 1.0f : value < -1.0f ? -1.0f : value) : 0.0f;
    }
    else
      value = IntegerSample(p, bytes);
    samples.Frames[i] = value;
  }
  // outSamples is assigned only here, so a failure leaves the caller's samples as they were.
  outSamples = std::move(samples);
  return true;
}

namespace
{
  bool ReadFromDescriptor(int descriptor, uint64_t offset, size_t count, uint8_t* out)
  {
    // pread may return fewer bytes than asked, so it repeats until count is reached. A result of 0
    // means the file ended early and counts as a failure.
    for (size_t done = 0; done < count;)
    {
      const ssize_t got = pread(descriptor, out + done, count - done, off_t(offset + done));
      if (got <= 0)
        return false;
      done += size_t(got);
    }
    return true;
  }

  // The reader keeps the pointer, not a copy, so the image must outlive it.
  std::function<bool(uint64_t, size_t, uint8_t*)> ReadFromImage(const uint8_t* data, size_t size)
  {
    return [data, size](uint64_t offset, size_t count, uint8_t* out) {
      // Testing offset first keeps size - offset from wrapping.
      if (offset > size || size - offset < count)
        return false;
      std::memcpy(out, data + offset, count);
      return true;
    };
  }
}

bool WaveFile::Load(const std::string& path, std::string& outError)
{
  uint64_t size = 0;
  const int descriptor = BankFile::OpenRegular(path, size, outError);
  if (descriptor < 0)
    return false;
  const bool parsed = i_Parse(
      size, [descriptor](uint64_t offset, size_t count, uint8_t* out) { return ReadFromDescriptor(descriptor, offset, count, out); },
      outError);
  close(descriptor);
  return parsed;
}

bool WaveFile::Parse(const uint8_t* data, size_t size, std::string& outError)
{
  if (!data)
    return Fail(outError, "not a RIFF WAVE file");
  return i_Parse(size, ReadFromImage(data, size), outError);
}

bool WaveFile::LoadSamples(const std::string& path, WaveSamples& outSamples, std::string& outError)
{
  uint64_t size = 0;
  const int descriptor = BankFile::OpenRegular(path, size, outError);
  if (descriptor < 0)
    return false;
  const ReadAt readAt = [descriptor](uint64_t offset, size_t count, uint8_t* out) {
    return ReadFromDescriptor(descriptor, offset, count, out);
  };
  // The samples are read only if the header was accepted, through the same descriptor, which
  // therefore stays open until both steps are done. When only the samples are refused, the header
  // fields already hold the new file's values.
  const bool read = i_Parse(size, readAt, outError) && i_Samples(readAt, outSamples, outError);
  close(descriptor);
  return read;
}

bool WaveFile::ParseSamples(const uint8_t* data, size_t size, WaveSamples& outSamples, std::string& outError)
{
  if (!data)
    return Fail(outError, "not a RIFF WAVE file");
  const ReadAt readAt = ReadFromImage(data, size);
  return i_Parse(size, readAt, outError) && i_Samples(readAt, outSamples, outError);
}
