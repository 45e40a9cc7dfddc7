#pragma once

#include "Audio/IAudioSink.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Vireo
{
class ReplacementFile;
}

// Writes everything mixed to a stereo WAVE file, for review and tests. Open and
// Close on the main thread while no sound thread writes; Write on the sound thread.
class WaveFileSink : public IAudioSink
{
public:
  enum SampleFormat : uint8_t
  {
    wsf_Pcm16,
    wsf_Float32,
  };

  explicit WaveFileSink(uint32_t sampleRate = 48000, SampleFormat format = wsf_Pcm16);
  ~WaveFileSink() override;
  WaveFileSink(const WaveFileSink&) = delete;
  WaveFileSink& operator=(const WaveFileSink&) = delete;

  /// Starts the file beside the path, which it replaces on Close; false with a message.
  bool Open(const std::string& path, std::string& outError);
  /// Completes the file's header and puts the file in place; false (the path
  /// left as it was) when anything could not be written.
  bool Close();
  /// Why the last Close failed.
  const std::string& GetCloseError() const { return i_CloseError; }
  uint64_t FramesWritten() const { return i_Frames; }

  bool WantsSamples() const override { return i_File != nullptr; }
  uint32_t SampleRate() const override { return i_SampleRate; }
  void Write(const float* frames, size_t frameCount) override;

private:
  bool i_WriteHeader();

  uint32_t i_SampleRate;
  SampleFormat i_Format;
  std::unique_ptr<Vireo::ReplacementFile> i_Output;
  std::FILE* i_File = nullptr;
  std::string i_Path;
  uint64_t i_Frames = 0;
  bool i_Failed = false;
  int i_WriteErrno = 0;
  std::string i_CloseError;
};
