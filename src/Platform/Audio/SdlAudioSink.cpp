#include "Audio/SdlAudioSink.h"

#include "Audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace
{
  // The ring's level is held between these (frames) by repeating or dropping
  // one frame a write, which takes up the drift between the steady clock and
  // the device's own without an audible jump.
  constexpr size_t k_LowLevel = size_t(SdlAudioSink::k_Ahead * SdlAudioSink::k_SampleRate / 2);
  constexpr size_t k_HighLevel = size_t(SdlAudioSink::k_Ahead * SdlAudioSink::k_SampleRate * 2);
}

namespace
{
  void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

  // Without a sound card the ALSA library prints its own lines while SDL looks
  // for a device; the outcome is reported once, in the engine's words, instead.
  // The library stays loaded, so the handler holds when SDL loads it in turn.
  void SilenceAlsa()
  {
    static std::once_flag once;
    std::call_once(once, [] {
      void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
      if (!alsa)
        return;
      using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
      using SetHandler = int (*)(Handler);
      if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaMessage);
    });
  }
}

SdlAudioSink::SdlAudioSink() : i_Ring(k_Capacity * 2, 0.0f) {}

SdlAudioSink::~SdlAudioSink()
{
  Close();
}

bool SdlAudioSink::Open(std::string& outError)
{
  if (i_Open)
    return true;
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
  {
    outError = std::string("no sound system: ") + SDL_GetError();
    return false;
  }
  i_SubsystemUp = true;
  SDL_AudioSpec wanted = {};
  wanted.freq = int(k_SampleRate);
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  // 10 ms a callback: whole milliseconds, which drivers that time callbacks by sleeping keep to.
  wanted.samples = 480;
  wanted.callback = &SdlAudioSink::DeviceCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained = {};
  // No changes allowed: SDL converts to whatever the device plays.
  i_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (i_Device == 0)
  {
    outError = std::string("cannot open the sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    i_SubsystemUp = false;
    return false;
  }
  i_Open = true;
  return true;
}

void SdlAudioSink::Close()
{
  if (i_Open)
    SDL_CloseAudioDevice(i_Device);
  if (i_SubsystemUp)
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  i_Open = i_SubsystemUp = false;
  i_Device = 0;
  i_Started.store(false);
}

bool SdlAudioSink::WantsSamples() const
{
  return !i_Lost.load(std::memory_order_relaxed);
}

size_t SdlAudioSink::Level() const
{
  return size_t(i_Written.load(std::memory_order_relaxed) - i_Read.load(std::memory_order_acquire));
}

void SdlAudioSink::Push(const float* frames, size_t frameCount)
{
  const uint64_t written = i_Written.load(std::memory_order_relaxed);
  const size_t room = k_Capacity - size_t(written - i_Read.load(std::memory_order_acquire));
  const size_t count = std::min(room, frameCount);
  for (size_t i = 0; i < count; ++i)
  {
    const size_t at = size_t((written + i) & (k_Capacity - 1)) * 2;
    i_Ring[at] = frames[2 * i];
    i_Ring[at + 1] = frames[2 * i + 1];
  }
  i_Written.store(written + count, std::memory_order_release);
}

void SdlAudioSink::Write(const float* frames, size_t frameCount)
{
  if (i_Lost.load(std::memory_order_relaxed))
    return;
  if (!i_Started.load(std::memory_order_relaxed))
  {
    // The device starts with the first samples, a cushion of silence ahead of them.
    const std::vector<float> silence(size_t(k_Ahead * k_SampleRate) * 2, 0.0f);
    Push(silence.data(), silence.size() / 2);
    i_Started.store(true, std::memory_order_relaxed);
    if (i_Open)
      SDL_PauseAudioDevice(i_Device, 0);
  }
  else if (i_Open && SDL_GetAudioDeviceStatus(i_Device) == SDL_AUDIO_STOPPED)
  {
    i_Lost.store(true, std::memory_order_relaxed);
    Audio::Report("Audio: the sound device stopped; the game goes on in silence");
    return;
  }
  if (frameCount == 0)
    return;
  const size_t level = Level();
  if (level > k_HighLevel && frameCount > 1)
  {
    Push(frames, frameCount - 1);
  }
  else
  {
    Push(frames, frameCount);
    if (level < k_LowLevel)
      Push(frames + 2 * (frameCount - 1), 1);
  }
}

void SdlAudioSink::Fill(float* out, size_t frames)
{
  const uint64_t read = i_Read.load(std::memory_order_relaxed);
  const size_t available = size_t(i_Written.load(std::memory_order_acquire) - read);
  const size_t count = std::min(available, frames);
  for (size_t i = 0; i < count; ++i)
  {
    const size_t at = size_t((read + i) & (k_Capacity - 1)) * 2;
    out[2 * i] = i_Ring[at];
    out[2 * i + 1] = i_Ring[at + 1];
  }
  i_Read.store(read + count, std::memory_order_release);
  if (count < frames)
  {
    std::fill(out + 2 * count, out + 2 * frames, 0.0f);
    if (i_Started.load(std::memory_order_relaxed))
      i_Underruns.fetch_add(1, std::memory_order_relaxed);
  }
}

void SdlAudioSink::DeviceCallback(void* self, uint8_t* stream, int bytes)
{
  static_cast<SdlAudioSink*>(self)->Fill(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)));
}
