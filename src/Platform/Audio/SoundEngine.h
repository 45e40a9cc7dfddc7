#pragma once

#include "Audio/AudioCallbackInfo.h"
#include "Audio/AudioCommand.h"
#include "Audio/AudioSettings.h"
#include "Audio/MusicSynth.h"
#include "Audio/SoundBank.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class IAudioSink;
struct WaveSamples;

// Everything the sound thread owns: banks, game objects, playing events and
// their voices. Single-threaded; the sound thread applies commands and advances
// time, and notifications go out in time order at the end of each advance.
class SoundEngine
{
public:
  /// At most this many sounds with samples are heard at once.
  static constexpr size_t k_MaxSampleVoices = 64;
  /// How long a stopped sound takes to fade out (s).
  static constexpr double k_StopFade = 0.005;

  /// startTime: the clock time (s) playback starts from; settings: SoundFonts and MasterGain.
  SoundEngine(IAudioSink& sink, double startTime, const AudioSettings& settings = AudioSettings());
  ~SoundEngine();

  /// Applies one command at the current time.
  void Apply(AudioCommand& command);
  /// Plays every voice up to now (s) and delivers the notifications of the way.
  void Advance(double now);

  /// The number of voices playing or paused (for tests and statistics).
  size_t VoiceCount() const { return i_Voices.size(); }
  /// Synthesizer voices sounding in every piece of music and its release (for tests and statistics).
  size_t SynthVoiceCount() const;

private:
  struct Instance
  {
    uint32_t PlayingId = 0;
    uint32_t EventId = 0;
    uint32_t GameObject = 0;
    uint32_t Flags = 0;
    AudioCallback Callback = nullptr;
    void* Cookie = nullptr;
    uint32_t LiveVoices = 0;
  };

  // A stretch of a timeline played without a jump: clock time Clock to
  // Clock + Length plays the timeline from Position on.
  struct Segment
  {
    double Clock = 0.0;
    double Length = 0.0;
    double Position = 0.0;
    const SoundBank::Timeline* Timeline = nullptr;
  };

  // Left and right gains of a source; a positioned one is heard as mono.
  struct Gains
  {
    float Left = 1.0f;
    float Right = 1.0f;
    bool Positioned = false;
  };

  struct Voice
  {
    std::shared_ptr<const SoundBank> Bank;  // keeps the content and its texts alive
    const SoundBank::Playable* Playable = nullptr;
    const SoundBank::Timeline* Timeline = nullptr;
    Instance* Owner = nullptr;
    uint32_t GameObject = 0;
    uint32_t PlaylistIndex = 0;
    uint32_t PassesLeft = 0;
    size_t Cursor = 0;        // next item of the timeline to pass
    double Position = 0.0;    // s within the timeline
    bool Paused = false;
    bool Ended = false;
    bool Stopped = false;     // ended by a stop or unregistration, not by reaching its end
    bool Stolen = false;      // silenced for a louder sound; its timeline goes on
    uint64_t Serial = 0;      // start order
    std::vector<Segment> Segments;  // what this pass played
    Gains Last;               // gains of the previous block, ramped from
    bool HasLast = false;
    std::unique_ptr<MusicSynth> Synth;
    std::string SoundFont;    // the synthesizer's SoundFont, for the pool
  };

  // What sounds on after its voice ended: a sample fading out, or a
  // synthesizer's release.
  struct Tail
  {
    std::shared_ptr<const SoundBank> Bank;
    const WaveSamples* Samples = nullptr;
    double SourceFrame = 0.0;     // source frame at the tail's first output frame
    int64_t FirstFrame = 0;       // output frame it starts at
    int64_t FramesDone = 0;
    int64_t FramesTotal = 0;
    Gains Start;
    uint32_t GameObject = 0;
    std::unique_ptr<MusicSynth> Synth;
    std::string SoundFont;
  };

  struct Notification
  {
    double Time = 0.0;  // notifications of equal time keep the order they were made in
    uint32_t Kind = 0;
    AudioCallback Callback = nullptr;
    AudioCallbackInfo Info;
  };

  struct Listener
  {
    float Position[3] = {};
    float Front[3] = {0.0f, 0.0f, 1.0f};
    float Up[3] = {0.0f, 1.0f, 0.0f};
  };

  struct BankEvent
  {
    std::shared_ptr<const SoundBank> Bank;
    const SoundBank::Event* Event = nullptr;
  };

  struct GameObject
  {
    float Position[3] = {};
    float Angles[3] = {};
  };

  void Post(const AudioCommand& command);
  void RunAction(const SoundBank::Action& action, const BankEvent& source, Instance& instance);
  void Unregister(uint32_t gameObject);
  void LoadBank(std::shared_ptr<const SoundBank> bank);
  void UnloadBank(const std::string& path);
  void RebuildEventTable();
  void SetState(uint32_t group, uint32_t state);

  void StartTimeline(Voice& voice, uint32_t playlistIndex);
  // The item a play starts on: the first, or one at random of a playlist of takes.
  uint32_t FirstItem(const SoundBank::Playable& playable);
  void Play(Voice& voice, double elapsed);
  void PassItems(Voice& voice, double upTo, bool includeEnd, double clockAtPosition);
  void EndVoice(Voice& voice, double time);
  void Notify(const Instance& instance, uint32_t kind, double time, const SoundBank::Item* item);
  void ReportOnce(uint64_t key, const std::string& message);
  void Deliver();
  void Render(double from, double to);
  Gains GainsOf(uint32_t gameObject, const SoundBank::Timeline& timeline) const;
  void RenderVoice(Voice& voice, int64_t firstFrame, size_t frames);
  void RenderTails(int64_t firstFrame, size_t frames);
  void StealVoices();
  void StartTail(Voice& voice, int64_t firstFrame);
  std::unique_ptr<MusicSynth> AcquireSynth(const std::string& soundFont);
  void ReleaseSynth(std::unique_ptr<MusicSynth> synth, const std::string& soundFont);
  void Limit(size_t frames);

  IAudioSink& i_Sink;
  double i_Time;
  std::vector<std::shared_ptr<const SoundBank>> i_Banks;  // in load order; earlier banks win on id clashes
  std::unordered_map<uint32_t, BankEvent> i_Events;
  std::unordered_map<uint32_t, uint32_t> i_States;        // group -> state
  std::unordered_map<uint32_t, GameObject> i_GameObjects;
  std::unordered_map<uint32_t, Instance> i_Instances;    // by playing id; node-based, so voices keep pointers
  std::vector<Voice> i_Voices;
  std::vector<Notification> i_Pending;
  std::unordered_map<uint32_t, Listener> i_Listeners;
  std::unordered_set<uint64_t> i_Reported;
  std::vector<float> i_MixBuffer;
  std::vector<float> i_SynthBuffer;
  std::vector<Tail> i_Tails;
  std::map<std::string, std::vector<std::unique_ptr<MusicSynth>>> i_SynthPool;  // idle, by SoundFont
  std::vector<std::string> i_SoundFonts;
  std::string i_DefaultSoundFont;  // found once, when music first needs it
  bool i_LookedForSoundFont = false;
  float i_MasterGain = 1.0f;
  float i_LimiterGain = 1.0f;
  uint64_t i_NextSerial = 0;
  uint32_t i_RandomState = 0x9E3779B9u;  // random playlists' choices: the same on every run
};
