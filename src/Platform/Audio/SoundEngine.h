#pragma once

#include "Audio/AudioCallbackInfo.h"
#include "Audio/AudioCommand.h"
#include "Audio/SoundBank.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class IAudioSink;

// Everything the sound thread owns: banks, game objects, playing events and
// their voices. Single-threaded; the sound thread applies commands and advances
// time, and notifications go out in time order at the end of each advance.
class SoundEngine
{
public:
  /// startTime: the clock time (s) playback starts from.
  SoundEngine(IAudioSink& sink, double startTime);

  /// Applies one command at the current time.
  void Apply(AudioCommand& command);
  /// Plays every voice up to now (s) and delivers the notifications of the way.
  void Advance(double now);

  /// The number of voices playing or paused (for tests and statistics).
  size_t VoiceCount() const { return i_Voices.size(); }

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
  };

  struct Notification
  {
    double Time = 0.0;  // notifications of equal time keep the order they were made in
    uint32_t Kind = 0;
    AudioCallback Callback = nullptr;
    AudioCallbackInfo Info;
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
  void Play(Voice& voice, double elapsed);
  void PassItems(Voice& voice, double upTo, bool includeEnd, double clockAtPosition);
  void EndVoice(Voice& voice, double time);
  void Notify(const Instance& instance, uint32_t kind, double time, const SoundBank::Item* item);
  void ReportOnce(uint64_t key, const std::string& message);
  void Deliver();
  void Render(double from, double to);

  IAudioSink& i_Sink;
  double i_Time;
  std::vector<std::shared_ptr<const SoundBank>> i_Banks;  // in load order; earlier banks win on id clashes
  std::unordered_map<uint32_t, BankEvent> i_Events;
  std::unordered_map<uint32_t, uint32_t> i_States;        // group -> state
  std::unordered_map<uint32_t, GameObject> i_GameObjects;
  std::unordered_map<uint32_t, Instance> i_Instances;    // by playing id; node-based, so voices keep pointers
  std::vector<Voice> i_Voices;
  std::vector<Notification> i_Pending;
  std::unordered_map<uint32_t, GameObject> i_Listeners;  // only the position is used
  std::unordered_set<uint64_t> i_Reported;
  std::vector<float> i_MixBuffer;
};
