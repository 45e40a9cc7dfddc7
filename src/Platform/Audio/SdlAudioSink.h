#pragma once

#include "Audio/IAudioSink.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The sound device through SDL2: float stereo at 48 kHz. The sound thread
// writes into a lock-free ring that the device's own callback drains; the
// ring is kept about 50 ms ahead of the device. A callback that finds the
// ring short plays silence and counts an underrun; a full ring drops what
// does not fit. Neither side ever waits for the other.
class SdlAudioSink : public IAudioSink
{
public:
  static constexpr uint32_t k_SampleRate = 48000;
  /// How far ahead of the device the ring is kept (s).
  static constexpr double k_Ahead = 0.05;

  SdlAudioSink();
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  /// Main thread: opens the default output device; false with a message when
  /// there is none or it cannot be opened. The device starts with the first Write.
  bool Open(std::string& outError);
  /// Main thread, after the sound thread stopped writing: closes the device.
  void Close();

  /// Callbacks that found the ring short, since the device started.
  uint64_t Underruns() const { return i_Underruns.load(std::memory_order_relaxed); }
  /// Frames the device took from the ring.
  uint64_t FramesPlayed() const { return i_Read.load(std::memory_order_relaxed); }

  bool WantsSamples() const override;
  uint32_t SampleRate() const override { return k_SampleRate; }
  void Write(const float* frames, size_t frameCount) override;

  /// What the device's callback runs: fills `frames` stereo frames from the
  /// ring, silence for what it lacks. Any one thread besides the writer.
  void Fill(float* out, size_t frames);

private:
  static void DeviceCallback(void* self, uint8_t* stream, int bytes);
  void Push(const float* frames, size_t frameCount);
  size_t Level() const;

  static constexpr size_t k_Capacity = 16384;  // frames, a power of two (0.34 s)
  std::vector<float> i_Ring;
  std::atomic<uint64_t> i_Read{0};     // frames taken by the device
  std::atomic<uint64_t> i_Written{0};  // frames put in by the sound thread
  std::atomic<uint64_t> i_Underruns{0};
  std::atomic<bool> i_Started{false};
  std::atomic<bool> i_Lost{false};
  uint32_t i_Device = 0;
  bool i_Open = false;
  bool i_SubsystemUp = false;
};
