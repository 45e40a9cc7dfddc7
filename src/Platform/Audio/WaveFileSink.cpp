/*
 * Records the mix as a stereo WAVE file in 16-bit integers or 32-bit floats. Open writes a header
 * for zero frames, Write appends converted samples after it, and Close rewrites the header with
 * the final count before committing the replacement file. A non-null i_File marks a recording in
 * progress; a failed write sets i_Failed, which makes Close abandon the file.
 */
#include "Audio/WaveFileSink.h"

#include "Audio/Audio.h"
#include "Util/ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
  void Le(std::vector<uint8_t>& out, uint32_t value, int bytes)
  {
    for (int i = 0; i < bytes; ++i)
      out.push_back(uint8_t(value >> (8 * i)));
  }

  // RIFF sizes are 32-bit: a longer run stops growing the file.
  constexpr uint64_t k_MaxDataBytes = 0xFFFFFFFFull - 64;
}

WaveFileSink::WaveFileSink(uint32_t sampleRate, SampleFormat format)
  : i_SampleRate(sampleRate), i_Format(format), i_Output(std::make_unique<Vireo::ReplacementFile>())
{
}

WaveFileSink::~WaveFileSink()
{
  Close();
}

bool WaveFileSink::Open(const std::string& path, std::string& outError)
{
  Close();
  if (!i_Output->Open(path, outError))
    return false;
  i_File = i_Output->GetFile();
  i_Path = path;
  i_Frames = 0;
  i_Failed = false;
  i_WriteErrno = 0;
  if (!i_WriteHeader())
  {
    outError = "cannot write '" + path + "': " + std::strerror(errno);
    i_Output->Abandon();
    i_File = nullptr;
    return false;
  }
  return true;
}

bool WaveFileSink::i_WriteHeader()
{
  // The header is 44 bytes, and the RIFF size leaves out its first 8, hence 36 + dataBytes. For
  // 48000 frames of 16-bit stereo, dataBytes is 192000 and the RIFF size 192036.
  const uint16_t bytesPerSample = i_Format == wsf_Pcm16 ? 2 : 4;
  const uint32_t dataBytes = uint32_t(i_Frames * 2 * bytesPerSample);
  std::vector<uint8_t> header{'R', 'I', 'F', 'F'};
  Le(header, 36 + dataBytes, 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Le(header, 16, 4);
  Le(header, i_Format == wsf_Pcm16 ? 1 : 3, 2);
  Le(header, 2, 2);
  Le(header, i_SampleRate, 4);
  Le(header, i_SampleRate * 2 * bytesPerSample, 4);
  Le(header, 2 * bytesPerSample, 2);
  Le(header, bytesPerSample * 8, 2);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  Le(header, dataBytes, 4);
  // Writing from the start leaves the position just behind the header, where the first Write
  // continues.
  return std::fseek(i_File, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), i_File) == header.size();
}

void WaveFileSink::Write(const float* frames, size_t frameCount)
{
  if (!i_File || i_Failed)
    return;
  const size_t bytesPerFrame = i_Format == wsf_Pcm16 ? 4 : 8;
  // Frames beyond the size limit are dropped without an error; at 4 bytes per frame the file stops
  // at 1073741807 frames.
  frameCount = size_t(std::min<uint64_t>(frameCount, k_MaxDataBytes / bytesPerFrame - i_Frames));
  std::vector<uint8_t> bytes;
  bytes.reserve(frameCount * bytesPerFrame);
  for (size_t i = 0; i < frameCount * 2; ++i)
  {
    const float sample = std::clamp(frames[i], -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1 becomes 32767 and -1 becomes -32767, stored as
    // the bytes 01 80.
    if (i_Format == wsf_Pcm16)
      Le(bytes, uint32_t(uint16_t(int16_t(std::lrint(sample * 32767.0f)))), 2);
    else
    {
      uint32_t word;
      std::memcpy(&word, &sample, sizeof(word));
      Le(bytes, word, 4);
    }
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), i_File) != bytes.size())
  {
    i_Failed = true;
    i_WriteErrno = errno;
    Audio::Report("Audio: cannot write the sound file '" + i_Path + "'; the rest of the run is not recorded");
    return;
  }
  i_Frames += frameCount;
}

bool WaveFileSink::Close()
{
  // With no file open this succeeds at once, so the destructor may call it after an explicit
  // Close.
  if (!i_File)
    return true;
  i_File = nullptr;
  i_CloseError.clear();
  if (i_Failed)
  {
    i_CloseError = "cannot write '" + i_Path + "': " + std::strerror(i_WriteErrno ? i_WriteErrno : EIO);
    i_Output->Abandon();
    return false;
  }
  // i_WriteHeader writes through i_File, so it is set again just for that call.
  i_File = i_Output->GetFile();
  const bool header = i_WriteHeader();
  // Saved at once, since later calls may change errno.
  const int headerErrno = errno;
  i_File = nullptr;
  if (!header)
  {
    i_CloseError = "cannot write '" + i_Path + "': " + std::strerror(headerErrno ? headerErrno : EIO);
    i_Output->Abandon();
    return false;
  }
  return i_Output->Commit(i_CloseError);
}
