#pragma once

#include "Audio/IAudioSink.h"

// The default output: no device, nothing mixed.
class NullAudioSink : public IAudioSink
{
public:
  bool WantsSamples() const override { return false; }
  uint32_t SampleRate() const override { return 48000; }
  void Write(const float*, size_t) override {}
};
