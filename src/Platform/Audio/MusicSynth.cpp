#include "Audio/MusicSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <dlfcn.h>
#include <mutex>

namespace
{
  // The library's own log lines would bypass the engine's messages; failures are
  // reported from the results instead.
  void SilenceLibraryLog()
  {
    static std::once_flag once;
    std::call_once(once, [] {
      for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
    });
  }
}

std::unique_ptr<MusicSynth> MusicSynth::Create(const std::string& soundFont, uint32_t sampleRate, std::string& outError)
{
  SilenceLibraryLog();
  // The SoundFont loader reads samples with OpenMP's threads when the library
  // has them; on the sound thread it reads alone, so that loading starts no
  // pool of threads beside the game's.
  using SetThreadCount = void (*)(int);
  if (auto setThreads = reinterpret_cast<SetThreadCount>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
    setThreads(1);
  std::unique_ptr<MusicSynth> synth(new MusicSynth);
  synth->i_Settings = new_fluid_settings();
  if (!synth->i_Settings)
  {
    outError = "cannot create the synthesizer's settings";
    return nullptr;
  }
  fluid_settings_setnum(synth->i_Settings, "synth.sample-rate", double(sampleRate));
  fluid_settings_setnum(synth->i_Settings, "synth.gain", 0.4);
  // Only the sound thread calls it, and a piece has one core's worth of budget.
  fluid_settings_setint(synth->i_Settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(synth->i_Settings, "synth.chorus.active", 0);
  fluid_settings_setint(synth->i_Settings, "synth.reverb.active", 0);
  // General MIDI asks for 24 voices; 64 leave room for releases and layered
  // instruments, and bound the cost of a dense piece.
  fluid_settings_setint(synth->i_Settings, "synth.polyphony", 64);
  synth->i_Synth = new_fluid_synth(synth->i_Settings);
  if (!synth->i_Synth)
  {
    outError = "cannot create the synthesizer";
    return nullptr;
  }
  if (fluid_synth_sfload(synth->i_Synth, soundFont.c_str(), 1) == FLUID_FAILED)
  {
    outError = "'" + soundFont + "' is not a SoundFont the synthesizer can load";
    return nullptr;
  }
  synth->i_Configure();
  return synth;
}

void MusicSynth::i_Configure()
{
  // Linear interpolation: a fraction of the default's cost, and the game's music
  // plays beside effects, not alone.
  fluid_synth_set_interp_method(i_Synth, -1, FLUID_INTERP_LINEAR);
}

MusicSynth::~MusicSynth()
{
  if (i_Synth)
    delete_fluid_synth(i_Synth);
  if (i_Settings)
    delete_fluid_settings(i_Settings);
}

void MusicSynth::Queue(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2)
{
  i_Incoming.push_back(Message{frame, status, data1, data2});
}

void MusicSynth::Send(const Message& m)
{
  const int channel = m.Status & 0x0F;
  switch (m.Status & 0xF0)
  {
    case 0x80: fluid_synth_noteoff(i_Synth, channel, m.Data1); break;
    case 0x90:
      if (m.Data2 == 0)
        fluid_synth_noteoff(i_Synth, channel, m.Data1);
      else
        fluid_synth_noteon(i_Synth, channel, m.Data1, m.Data2);
      break;
    case 0xA0: fluid_synth_key_pressure(i_Synth, channel, m.Data1, m.Data2); break;
    case 0xB0: fluid_synth_cc(i_Synth, channel, m.Data1, m.Data2); break;
    case 0xC0: fluid_synth_program_change(i_Synth, channel, m.Data1); break;
    case 0xD0: fluid_synth_channel_pressure(i_Synth, channel, m.Data1); break;
    case 0xE0: fluid_synth_pitch_bend(i_Synth, channel, m.Data1 | m.Data2 << 7); break;
    default: break;
  }
}

void MusicSynth::Render(int64_t firstFrame, size_t frames, float* out)
{
  // Output frames become the synthesizer's own, which stand still while a piece is paused.
  const int64_t handedOut = i_Frame - k_Block + i_Used;
  for (Message& m : i_Incoming)
  {
    m.Frame += handedOut - firstFrame;
    i_Queue.push_back(m);
  }
  i_Incoming.clear();
  for (size_t done = 0; done < frames;)
  {
    if (i_Used == k_Block)
    {
      while (!i_Queue.empty() && i_Queue.front().Frame < i_Frame + k_Block / 2)
      {
        Send(i_Queue.front());
        i_Queue.pop_front();
      }
      fluid_synth_write_float(i_Synth, k_Block, i_Left, 0, 1, i_Right, 0, 1);
      i_Frame += k_Block;
      i_Used = 0;
    }
    const size_t count = std::min(frames - done, size_t(k_Block - i_Used));
    for (size_t i = 0; i < count; ++i)
    {
      out[2 * (done + i)] = i_Left[i_Used + i];
      out[2 * (done + i) + 1] = i_Right[i_Used + i];
    }
    i_Used += int(count);
    done += count;
  }
}

void MusicSynth::AllNotesOff()
{
  // Messages not yet played would start notes after the release.
  i_Incoming.clear();
  i_Queue.clear();
  for (int channel = 0; channel < 16; ++channel)
  {
    fluid_synth_cc(i_Synth, channel, 64, 0);
    fluid_synth_cc(i_Synth, channel, 123, 0);
  }
}

void MusicSynth::Reset()
{
  i_Incoming.clear();
  i_Queue.clear();
  fluid_synth_system_reset(i_Synth);
  // A reset only releases what sounds (and drops a silencing sent before it): the
  // last piece's notes would ring on into the next.
  fluid_synth_all_sounds_off(i_Synth, -1);
  // A reset takes the channels back to the library's defaults.
  i_Configure();
  i_Used = k_Block;
  i_Frame = 0;
}

int MusicSynth::ActiveVoices() const
{
  return fluid_synth_get_active_voice_count(i_Synth);
}
