#pragma once

#include <cstddef>
#include <cstdint>

// Where the sound thread's mixed output goes: a device, a file, or nowhere.
class IAudioSink
{
public:
  virtual ~IAudioSink() = default;

  /// False when the sink discards everything, so that nothing is mixed for it.
  virtual bool WantsSamples() const = 0;
  /// Frames per second the sink expects.
  virtual uint32_t SampleRate() const = 0;
  /// Sound thread: takes frameCount interleaved stereo frames (floats, -1 to 1).
  virtual void Write(const float* frames, size_t frameCount) = 0;
};
