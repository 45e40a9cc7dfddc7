#include "Audio/SoundEngine.h"

#include "Audio/Audio.h"
#include "Audio/IAudioSink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
  std::string Hex(uint32_t id)
  {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", id);
    return text;
  }

  // Keys of the once-only reports: a kind in the top bits, the id below.
  enum ReportKind : uint64_t
  {
    rk_UnknownEvent = 1,
    rk_UnknownObject,
    rk_UnknownGroup,
    rk_UnknownState,
    rk_DuplicateEvent,
  };
  uint64_t ReportKey(ReportKind kind, uint64_t id) { return uint64_t(kind) << 56 | id; }

  // The game-object number notifications carry: the registered id plus 2.
  constexpr uint32_t k_GameObjectOffset = 2;
}

SoundEngine::SoundEngine(IAudioSink& sink, double startTime) : i_Sink(sink), i_Time(startTime) {}

void SoundEngine::Apply(AudioCommand& command)
{
  switch (command.Type)
  {
    case AudioCommand::ack_Commit:
      break;
    case AudioCommand::ack_Register:
      i_GameObjects.try_emplace(command.GameObject);
      break;
    case AudioCommand::ack_Unregister:
      Unregister(command.GameObject);
      break;
    case AudioCommand::ack_Post:
      Post(command);
      break;
    case AudioCommand::ack_Transform:
    {
      auto found = i_GameObjects.find(command.GameObject);
      if (found == i_GameObjects.end())
      {
        ReportOnce(ReportKey(rk_UnknownObject, command.GameObject),
                   "Audio: game object " + std::to_string(command.GameObject) + " is not registered");
        break;
      }
      std::copy(command.Values, command.Values + 3, found->second.Position);
      std::copy(command.Values + 3, command.Values + 6, found->second.Angles);
      break;
    }
    case AudioCommand::ack_Listener:
      std::copy(command.Values, command.Values + 3, i_Listeners[command.GameObject].Position);
      break;
    case AudioCommand::ack_SetState:
      SetState(command.EventId, command.Value);
      break;
    case AudioCommand::ack_LoadBank:
      LoadBank(std::move(command.Bank));
      break;
    case AudioCommand::ack_UnloadBank:
      UnloadBank(command.Path);
      break;
  }
}

void SoundEngine::Post(const AudioCommand& command)
{
  if (!i_GameObjects.count(command.GameObject))
  {
    ReportOnce(ReportKey(rk_UnknownObject, command.GameObject),
               "Audio: event " + Hex(command.EventId) + " posted on game object " +
                   std::to_string(command.GameObject) + ", which is not registered");
    return;
  }
  auto found = i_Events.find(command.EventId);
  if (found == i_Events.end())
    ReportOnce(ReportKey(rk_UnknownEvent, command.EventId),
               "Audio: no loaded sound bank has the event " + Hex(command.EventId) + "; it plays nothing");
  // Hold the bank: a load command later in this pass may replace it. An unknown event
  // runs no action and so ends at once, which keeps game logic that waits for it going.
  const BankEvent source = found == i_Events.end() ? BankEvent{} : found->second;
  Instance& instance = i_Instances[command.Value];
  instance.PlayingId = command.Value;
  instance.EventId = command.EventId;
  instance.GameObject = command.GameObject;
  instance.Flags = command.Flags;
  instance.Callback = command.Callback;
  instance.Cookie = command.Cookie;
  // The actions hold the instance alive: a stop among them may end every voice it started.
  instance.LiveVoices = 1;
  if (source.Event)
    for (const SoundBank::Action& action : source.Event->Actions)
      RunAction(action, source, instance);
  // An event that starts nothing has ended at once.
  if (--instance.LiveVoices == 0)
  {
    Notify(instance, act_EndOfEvent, i_Time, nullptr);
    i_Instances.erase(command.Value);
  }
}

void SoundEngine::RunAction(const SoundBank::Action& action, const BankEvent& source, Instance& instance)
{
  if (action.HasCondition)
  {
    auto state = i_States.find(action.ConditionGroup);
    if (state == i_States.end() || state->second != action.ConditionState)
      return;
  }
  if (action.Type == SoundBank::sat_SetState)
  {
    SetState(action.Group, action.State);
    return;
  }
  if (action.Type == SoundBank::sat_Play)
  {
    Voice voice;
    voice.Bank = source.Bank;
    voice.Playable = &source.Bank->Playables[action.Playable];
    voice.Owner = &instance;
    voice.GameObject = instance.GameObject;
    StartTimeline(voice, 0);
    ++instance.LiveVoices;
    i_Voices.push_back(std::move(voice));
    return;
  }
  for (Voice& voice : i_Voices)
  {
    if (voice.Ended || (action.GameObjectScope && voice.GameObject != instance.GameObject) ||
        (!action.Target.empty() && voice.Playable->Name != action.Target))
      continue;
    switch (action.Type)
    {
      case SoundBank::sat_Stop: EndVoice(voice, i_Time); break;
      case SoundBank::sat_Pause: voice.Paused = true; break;
      case SoundBank::sat_Resume: voice.Paused = false; break;
      default: break;
    }
  }
}

void SoundEngine::Unregister(uint32_t gameObject)
{
  if (!i_GameObjects.erase(gameObject))
    return;
  i_Voices.erase(std::remove_if(i_Voices.begin(), i_Voices.end(),
                                [&](const Voice& voice) { return voice.GameObject == gameObject; }),
                 i_Voices.end());
  for (auto it = i_Instances.begin(); it != i_Instances.end();)
    it = it->second.GameObject == gameObject ? i_Instances.erase(it) : std::next(it);
  // Nothing more reaches the object, not even what this pass already queued.
  const uint32_t reported = gameObject + k_GameObjectOffset;
  i_Pending.erase(std::remove_if(i_Pending.begin(), i_Pending.end(),
                                 [&](const Notification& n) { return n.Info.GameObject == reported; }),
                  i_Pending.end());
}

void SoundEngine::LoadBank(std::shared_ptr<const SoundBank> bank)
{
  auto same = std::find_if(i_Banks.begin(), i_Banks.end(), [&](const auto& b) { return b->Path == bank->Path; });
  if (same != i_Banks.end())
    *same = bank;
  else
    i_Banks.push_back(bank);
  for (const SoundBank::StateGroup& group : bank->StateGroups)
    i_States.try_emplace(group.Id, group.Default);
  RebuildEventTable();
  for (const SoundBank::Event& event : bank->Events)
    if (i_Events[event.Id].Event != &event)
      ReportOnce(ReportKey(rk_DuplicateEvent, event.Id),
                 "Audio: sound bank '" + bank->Path + "': the event " + Hex(event.Id) +
                     " is already defined by another bank, which keeps it");
}

void SoundEngine::UnloadBank(const std::string& path)
{
  i_Banks.erase(std::remove_if(i_Banks.begin(), i_Banks.end(), [&](const auto& b) { return b->Path == path; }),
                i_Banks.end());
  RebuildEventTable();
}

void SoundEngine::RebuildEventTable()
{
  i_Events.clear();
  for (const auto& bank : i_Banks)
    for (const SoundBank::Event& event : bank->Events)
      i_Events.try_emplace(event.Id, BankEvent{bank, &event});
}

void SoundEngine::SetState(uint32_t group, uint32_t state)
{
  const SoundBank::StateGroup* declared = nullptr;
  for (const auto& bank : i_Banks)
    for (const SoundBank::StateGroup& candidate : bank->StateGroups)
      if (!declared && candidate.Id == group)
        declared = &candidate;
  if (!declared)
  {
    ReportOnce(ReportKey(rk_UnknownGroup, group), "Audio: no loaded sound bank has the state group " + Hex(group));
    return;
  }
  if (std::find(declared->States.begin(), declared->States.end(), state) == declared->States.end())
  {
    ReportOnce(ReportKey(rk_UnknownState, uint64_t(group) << 32 | state),
               "Audio: the state group " + Hex(group) + " has no state " + Hex(state));
    return;
  }
  i_States[group] = state;
}

void SoundEngine::StartTimeline(Voice& voice, uint32_t playlistIndex)
{
  voice.PlaylistIndex = playlistIndex;
  voice.Timeline = &voice.Bank->Timelines[voice.Playable->Timelines[playlistIndex]];
  voice.PassesLeft = voice.Timeline->LoopCount;
  voice.Cursor = 0;
  voice.Position = 0.0;
}

void SoundEngine::Advance(double now)
{
  const double elapsed = std::max(0.0, now - i_Time);
  for (Voice& voice : i_Voices)
    if (!voice.Paused && !voice.Ended)
      Play(voice, elapsed);
  Render(i_Time, i_Time + elapsed);
  i_Time += elapsed;
  Deliver();
  i_Voices.erase(std::remove_if(i_Voices.begin(), i_Voices.end(), [](const Voice& voice) { return voice.Ended; }),
                 i_Voices.end());
}

// Moves the voice on by elapsed seconds of the clock, passing items, loop ends and
// playlist items in order; items at the very end of a loop region belong after it.
void SoundEngine::Play(Voice& voice, double elapsed)
{
  double clock = i_Time;  // clock time at voice.Position
  double remaining = elapsed;
  for (;;)
  {
    const SoundBank::Timeline& timeline = *voice.Timeline;
    const bool looping = timeline.HasLoop && voice.PassesLeft != 1;
    const double segmentEnd = looping ? timeline.LoopEnd : timeline.Duration;
    const double target = voice.Position + remaining;
    if (target < segmentEnd)
    {
      PassItems(voice, target, true, clock);
      voice.Position = target;
      return;
    }
    PassItems(voice, segmentEnd, !looping, clock);
    clock += segmentEnd - voice.Position;
    remaining = target - segmentEnd;
    if (looping)
    {
      if (voice.PassesLeft > 1)
        --voice.PassesLeft;
      voice.Position = timeline.LoopStart;
      voice.Cursor = std::lower_bound(timeline.Items.begin(), timeline.Items.end(), timeline.LoopStart,
                                      [](const SoundBank::Item& item, double t) { return item.Time < t; }) -
                     timeline.Items.begin();
      continue;
    }
    const SoundBank::Playable& playable = *voice.Playable;
    if (playable.IsPlaylist)
    {
      Notify(*voice.Owner, act_EndOfPlaylistItem, clock, nullptr);
      const uint32_t next = voice.PlaylistIndex + 1;
      if (next < playable.Timelines.size() || playable.LoopPlaylist)
      {
        StartTimeline(voice, next < playable.Timelines.size() ? next : 0);
        continue;
      }
    }
    EndVoice(voice, clock);
    return;
  }
}

void SoundEngine::PassItems(Voice& voice, double upTo, bool includeEnd, double clockAtPosition)
{
  const std::vector<SoundBank::Item>& items = voice.Timeline->Items;
  while (voice.Cursor < items.size())
  {
    const SoundBank::Item& item = items[voice.Cursor];
    if (item.Time > upTo || (!includeEnd && item.Time == upTo))
      break;
    const double time = clockAtPosition + std::max(0.0, item.Time - voice.Position);
    Notify(*voice.Owner, item.Kind == SoundBank::sik_Midi ? act_Midi : act_Marker, time, &item);
    ++voice.Cursor;
  }
}

void SoundEngine::EndVoice(Voice& voice, double time)
{
  if (voice.Ended)
    return;
  voice.Ended = true;
  Instance& owner = *voice.Owner;
  if (--owner.LiveVoices == 0)
  {
    Notify(owner, act_EndOfEvent, time, nullptr);
    i_Instances.erase(owner.PlayingId);
  }
  voice.Owner = nullptr;
}

void SoundEngine::Notify(const Instance& instance, uint32_t kind, double time, const SoundBank::Item* item)
{
  if (!instance.Callback || !(instance.Flags & kind))
    return;
  Notification notification;
  notification.Time = time;
  notification.Kind = kind;
  notification.Callback = instance.Callback;
  AudioCallbackInfo& info = notification.Info;
  info.Cookie = instance.Cookie;
  info.GameObject = instance.GameObject + k_GameObjectOffset;
  info.EventId = instance.EventId;
  info.PlayingId = instance.PlayingId;
  info.Time = time;
  if (item && kind == act_Marker)
    info.Label = item->Label.c_str();
  if (item && kind == act_Midi)
    info.Midi = AudioMidiMessage{uint8_t(item->Status & 0xF0), uint8_t(item->Status & 0x0F), item->Data1, item->Data2};
  i_Pending.push_back(notification);
}

void SoundEngine::Deliver()
{
  std::stable_sort(i_Pending.begin(), i_Pending.end(),
                   [](const Notification& a, const Notification& b) { return a.Time < b.Time; });
  for (const Notification& notification : i_Pending)
    notification.Callback(notification.Kind, &notification.Info);
  i_Pending.clear();
}

void SoundEngine::Render(double from, double to)
{
  if (!i_Sink.WantsSamples())
    return;
  // Whole frames between the two times, so that rounding never drifts.
  const double rate = i_Sink.SampleRate();
  const size_t frames = size_t(std::llround(to * rate) - std::llround(from * rate));
  // Voices carry no sample data yet: the device hears silence in step with the music.
  i_MixBuffer.assign(frames * 2, 0.0f);
  if (frames)
    i_Sink.Write(i_MixBuffer.data(), frames);
}

void SoundEngine::ReportOnce(uint64_t key, const std::string& message)
{
  if (i_Reported.insert(key).second)
    Audio::Report(message);
}
