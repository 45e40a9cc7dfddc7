/*
 * Plays sound banks: commands become voices, a clock moves the voices along their timelines, and
 * what they play is mixed into stereo blocks for the sink. Apply acts at the time the last Advance
 * reached; Advance then plays the voices up to the new time, renders that same span and delivers
 * the notifications gathered on the way. Play records the stretches it covered as segments, which
 * RenderVoice turns into samples afterwards. An instance stands for one posted event and lives
 * until its last voice ends or its game object goes. Synthesizers are not shared but handed on
 * between voices, tails and a pool of idle ones.
 */
#include "Audio/SoundEngine.h"

#include "Audio/Audio.h"
#include "Audio/IAudioSink.h"
#include "Audio/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sys/stat.h>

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
    rk_SoundFont,
    rk_TooManyVoices,
  };
  // The kind takes the top eight bits, so equal ids of different kinds are reported separately:
  // unknown event 5 and unknown object 5 give different keys.
  uint64_t ReportKey(ReportKind kind, uint64_t id) { return uint64_t(kind) << 56 | id; }

  // The game-object number notifications carry: the registered id plus 2.
  constexpr uint32_t k_GameObjectOffset = 2;

  // Nearer than this a source is as loud as at this distance (m).
  constexpr float k_MinDistance = 1.0f;
  // The longest a synthesizer sounds on after its music ended (s).
  constexpr double k_SynthRelease = 3.0;
  // Below this peak a released synthesizer is silent.
  constexpr float k_SilentPeak = 1.0e-4f;
  // How fast the limiter gives back gain after a peak (s).
  constexpr double k_LimiterRelease = 0.05;

  // Rounds an absolute time to its nearest output frame. Neighbouring spans that share a time
  // therefore share a frame boundary and neither overlap nor leave a gap.
  int64_t FrameAt(double time, double rate) { return std::llround(time * rate); }

  // Adds frames of samples from source frame `start` on, `step` source frames per
  // output frame, with linear interpolation; gains ramp from `from` to `to`.
  // A positioned source is heard as mono.
  void AddSamples(const WaveSamples& samples, double start, double step, bool positioned, const float from[2],
                  const float to[2], float* out, size_t frames)
  {
    const size_t count = samples.FrameCount();
    const unsigned channels = samples.Channels;
    const float* data = samples.Frames.data();
    for (size_t k = 0; k < frames; ++k)
    {
      // Computed from k afresh rather than summed up, so rounding errors do not grow over the
      // block. With start 10 and step 0.5 the output reads source frames 10, 10.5, 11 and so on.
      double source = start + double(k) * step;
      // Rounding may land a hair before the first frame.
      if (source < 0.0 && source > -1.0e-6)
        source = 0.0;
      // Frames outside the source add nothing, so a caller may ask for more than the sound has.
      if (source < 0.0 || source >= double(count))
        continue;
      const size_t i = size_t(source);
      // The last frame has no successor and is interpolated with itself, which keeps the read
      // inside the data.
      const size_t j = i + 1 < count ? i + 1 : i;
      const float fraction = float(source - double(i));
      float left = data[i * channels] + (data[j * channels] - data[i * channels]) * fraction;
      float right = left;
      if (channels == 2)
        right = data[i * 2 + 1] + (data[j * 2 + 1] - data[i * 2 + 1]) * fraction;
      if (positioned)
        left = right = 0.5f * (left + right);
      // t stays below 1: the gain `to` itself belongs to the first frame of the next block, which
      // ramps on from there.
      const float t = float(k) / float(frames);
      out[2 * k] += left * (from[0] + (to[0] - from[0]) * t);
      out[2 * k + 1] += right * (from[1] + (to[1] - from[1]) * t);
    }
  }

  // Adds interleaved stereo frames with ramped gains; a positioned source as mono.
  void AddStereo(const float* in, bool positioned, const float from[2], const float to[2], float* out, size_t frames)
  {
    for (size_t k = 0; k < frames; ++k)
    {
      float left = in[2 * k], right = in[2 * k + 1];
      if (positioned)
        left = right = 0.5f * (left + right);
      const float t = float(k) / float(frames);
      out[2 * k] += left * (from[0] + (to[0] - from[0]) * t);
      out[2 * k + 1] += right * (from[1] + (to[1] - from[1]) * t);
    }
  }

  // Takes a count of stereo frames, hence twice as many values. A NaN loses the comparison in
  // std::max and is passed over.
  float Peak(const float* frames, size_t count)
  {
    float peak = 0.0f;
    for (size_t i = 0; i < count * 2; ++i)
      peak = std::max(peak, std::fabs(frames[i]));
    return peak;
  }

  bool IsRegularFile(const std::string& path)
  {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  }
}

SoundEngine::SoundEngine(IAudioSink& sink, double startTime, const AudioSettings& settings)
  : i_Sink(sink), i_Time(startTime), i_SoundFonts(settings.SoundFonts), i_MasterGain(settings.MasterGain)
{
}

SoundEngine::~SoundEngine() = default;

// Carries out one command. The fields mean different things by type: for a state change EventId is
// the group and Value the state, and for a post Value is the playing id.
void SoundEngine::Apply(AudioCommand& command)
{
  switch (command.Type)
  {
    case AudioCommand::ack_Commit:
      break;
    case AudioCommand::ack_Register:
      // Registering an object again keeps its present position and angles.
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
      // A listener needs no registration; the first command that names it creates it.
      std::copy(command.Values, command.Values + 3, i_Listeners[command.GameObject].Position);
      break;
    case AudioCommand::ack_ListenerOrientation:
    {
      Listener& listener = i_Listeners[command.GameObject];
      std::copy(command.Values, command.Values + 3, listener.Front);
      std::copy(command.Values + 3, command.Values + 6, listener.Up);
      break;
    }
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
    // No instance is made here, so such a post gets no end notification, unlike an unknown event
    // on a registered object.
    return;
  }
  auto found = i_Events.find(command.EventId);
  if (found == i_Events.end())
    ReportOnce(ReportKey(rk_UnknownEvent, command.EventId),
               "Audio: no loaded sound bank has the event " + Hex(command.EventId) + "; it plays nothing");
  // Hold the bank: a load command later in this pass may replace it. An unknown event
  // runs no action and so ends at once, which keeps game logic that waits for it going.
  const BankEvent source = found == i_Events.end() ? BankEvent{} : found->second;
  // Voices keep a pointer to this entry as their Owner, so it may go only when no voice counts on
  // it any more.
  Instance& instance = i_Instances[command.Value];
  instance.PlayingId = command.Value;
  instance.EventId = command.EventId;
  instance.GameObject = command.GameObject;
  instance.Flags = command.Flags;
  instance.Callback = command.Callback;
  instance.Cookie = command.Cookie;
  // The actions hold the instance alive: a stop among them may end every voice it started.
  instance.LiveVoices = 1;
  // Each play action adds one to LiveVoices. An event with one play action goes 1, 2 and back to 1
  // after the loop, and lives on; one with only a stop goes from 1 to 0 and ends here.
  if (source.Event)
    for (const SoundBank::Action& action : source.Event->Actions)
      RunAction(action, source, instance);
  // An event that starts nothing has ended at once.
  if (--instance.LiveVoices == 0)
  {
    // Notify reads the instance, so it has to come before the erase.
    Notify(instance, act_EndOfEvent, i_Time, nullptr);
    i_Instances.erase(command.Value);
  }
}

void SoundEngine::RunAction(const SoundBank::Action& action, const BankEvent& source, Instance& instance)
{
  if (action.HasCondition)
  {
    // A group that has no state yet fails the condition, just as a wrong state does.
    auto state = i_States.find(action.ConditionGroup);
    if (state == i_States.end() || state->second != action.ConditionState)
      return;
  }
  if (action.Type == SoundBank::sat_SetState)
  {
    // Takes effect at once, so a later action of the same event already sees the new state in its
    // condition.
    SetState(action.Group, action.State);
    return;
  }
  if (action.Type == SoundBank::sat_Play)
  {
    Voice voice;
    // The voice's own hold on the bank keeps the Playable and Timeline pointers valid after the
    // bank is replaced or unloaded, and they survive the move into i_Voices.
    voice.Bank = source.Bank;
    voice.Playable = &source.Bank->Playables[action.Playable];
    voice.Owner = &instance;
    voice.GameObject = instance.GameObject;
    voice.Serial = i_NextSerial++;
    // Runs before the voice joins i_Voices, so the search for a twin in StartTimeline cannot meet
    // the voice itself.
    StartTimeline(voice, FirstItem(*voice.Playable));
    ++instance.LiveVoices;
    i_Voices.push_back(std::move(voice));
    return;
  }
  // Ended voices stay in the list until Advance removes them, so they have to be passed over here.
  // A Target is compared with the name of the playable, not with that of a timeline inside it.
  for (Voice& voice : i_Voices)
  {
    if (voice.Ended || (action.GameObjectScope && voice.GameObject != instance.GameObject) ||
        (!action.Target.empty() && voice.Playable->Name != action.Target))
      continue;
    switch (action.Type)
    {
      case SoundBank::sat_Stop:
        // Takes the synthesizer off the voice now. Otherwise Advance would find it on the ended
        // voice and let it ring out only from the end of the next block.
        StartTail(voice, FrameAt(i_Time, i_Sink.SampleRate()));
        EndVoice(voice, i_Time);
        break;
      case SoundBank::sat_Pause: voice.Paused = true; break;
      case SoundBank::sat_Resume: voice.Paused = false; break;
      default: break;
    }
  }
}

void SoundEngine::Unregister(uint32_t gameObject)
{
  // The object leaves the map before its voices are cut: StartTail hands a synthesizer only to
  // voices of registered objects, and so not to another voice that is about to be erased here.
  if (!i_GameObjects.erase(gameObject))
    return;
  for (Voice& voice : i_Voices)
    if (voice.GameObject == gameObject && !voice.Ended)
      StartTail(voice, FrameAt(i_Time, i_Sink.SampleRate()));
  // Voices go before the instances their Owner pointers refer to. EndVoice is not called, so no
  // end of event is queued.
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
  // A bank with the same path is replaced in its old place, which keeps its rank when several
  // banks define the same event. Voices still playing the old one hold it themselves.
  auto same = std::find_if(i_Banks.begin(), i_Banks.end(), [&](const auto& b) { return b->Path == bank->Path; });
  if (same != i_Banks.end())
    *same = bank;
  else
    i_Banks.push_back(bank);
  // A group that already has a state keeps it, so loading a bank again does not put the game's
  // state back to the default.
  for (const SoundBank::StateGroup& group : bank->StateGroups)
    i_States.try_emplace(group.Id, group.Default);
  // A synthesizer takes a while to load its SoundFont: one is made now, so that
  // music starting later does not hold up the sound thread.
  if (i_Sink.WantsSamples())
    for (const SoundBank::Timeline& timeline : bank->Timelines)
    {
      // Before the first search for a default SoundFont this key is empty; the check below then
      // lets the timeline through and AcquireSynth does the search.
      const std::string& key = timeline.SoundFont.empty() ? i_DefaultSoundFont : timeline.SoundFont;
      if (!timeline.IsMusic || (!key.empty() && !i_SynthPool[key].empty()))
        continue;
      // Handing it straight back puts it into the pool, so further timelines with the same
      // SoundFont find it there and load nothing.
      if (std::unique_ptr<MusicSynth> synth = AcquireSynth(timeline.SoundFont))
        ReleaseSynth(std::move(synth), timeline.SoundFont);
    }
  // Has to come before the loop below, which compares addresses in the new table to see whether
  // this bank's entry or another one holds the id.
  RebuildEventTable();
  for (const SoundBank::Event& event : bank->Events)
    if (i_Events[event.Id].Event != &event)
      ReportOnce(ReportKey(rk_DuplicateEvent, event.Id),
                 "Audio: sound bank '" + bank->Path + "': the event " + Hex(event.Id) +
                     " is already defined by another bank, which keeps it");
}

// Voices of the bank play on to their end, and states it brought in stay set. An event it had kept
// from a later bank becomes available through the rebuilt table.
void SoundEngine::UnloadBank(const std::string& path)
{
  i_Banks.erase(std::remove_if(i_Banks.begin(), i_Banks.end(), [&](const auto& b) { return b->Path == path; }),
                i_Banks.end());
  RebuildEventTable();
}

// The first entry for an id wins, in the order of i_Banks. Each table entry holds its bank, so the
// event pointer cannot outlive it.
void SoundEngine::RebuildEventTable()
{
  i_Events.clear();
  for (const auto& bank : i_Banks)
    for (const SoundBank::Event& event : bank->Events)
      i_Events.try_emplace(event.Id, BankEvent{bank, &event});
}

// The first bank in load order that declares the group decides which states are valid, even if a
// later bank lists more. A rejected change leaves the current state alone.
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

uint32_t SoundEngine::FirstItem(const SoundBank::Playable& playable)
{
  if (!playable.RandomPlaylist)
    return 0;
  // xorshift32
  i_RandomState ^= i_RandomState << 13;
  // Shifts and xors never leave 0 once the state is 0, so the state has to be non-zero for the
  // choices to vary.
  i_RandomState ^= i_RandomState >> 17;
  i_RandomState ^= i_RandomState << 5;
  // Needs at least one timeline, or this would divide by zero. With three timelines a state of 7
  // picks index 1.
  return i_RandomState % uint32_t(playable.Timelines.size());
}

// Puts the voice at the start of one timeline of its playable. Used for a new voice and by Play
// for the next playlist item, so it must leave the voice's serial, owner and last gains alone.
void SoundEngine::StartTimeline(Voice& voice, uint32_t playlistIndex)
{
  voice.PlaylistIndex = playlistIndex;
  voice.Timeline = &voice.Bank->Timelines[voice.Playable->Timelines[playlistIndex]];
  voice.PassesLeft = voice.Timeline->LoopCount;
  voice.Cursor = 0;
  voice.Position = 0.0;
  // A playlist's later music keeps the synthesizer of the first.
  if (voice.Timeline->IsMusic && !voice.Synth && i_Sink.WantsSamples())
  {
    // The same unplaced piece started twice in one pass would sound twice as
    // loud at twice the cost: the later one follows the first in silence.
    if (!voice.Timeline->Positioned)
      for (const Voice& other : i_Voices)
        if (!other.Ended && other.Synth && other.Timeline == voice.Timeline && other.Position == 0.0 &&
            other.Cursor == 0 && !other.Paused)
          return;
    // Kept with the voice because a playlist may move on to music with another SoundFont, while
    // the synthesizer has to return to the pool it came from. If none can be had the voice still
    // runs and reports its items, without sound.
    voice.SoundFont = voice.Timeline->SoundFont;
    voice.Synth = AcquireSynth(voice.SoundFont);
  }
}

// All voices are played before anything is rendered, since Play queues the MIDI messages the
// synthesizers need for this block.
void SoundEngine::Advance(double now)
{
  // A clock that stands still or goes back counts as no time passed, so i_Time never decreases.
  const double elapsed = std::max(0.0, now - i_Time);
  for (Voice& voice : i_Voices)
  {
    // Cleared for paused voices too, or they would render the stretch of an earlier block again.
    voice.Segments.clear();
    if (!voice.Paused && !voice.Ended)
      Play(voice, elapsed);
  }
  // Still uses the old i_Time. The end given here is the same sum as the new i_Time below, so the
  // next block begins on exactly the frame where this one stops.
  Render(i_Time, i_Time + elapsed);
  i_Time += elapsed;
  // Music that reached its end lets its last notes ring out.
  for (Voice& voice : i_Voices)
    if (voice.Ended && voice.Synth)
      StartTail(voice, FrameAt(i_Time, i_Sink.SampleRate()));
  // Comes before ended voices are erased: a marker's Label points into the bank, and the voice may
  // be the last to hold that bank.
  Deliver();
  i_Voices.erase(std::remove_if(i_Voices.begin(), i_Voices.end(), [](const Voice& voice) { return voice.Ended; }),
                 i_Voices.end());
}

// Moves the voice on by elapsed seconds of the clock, passing items, loop ends and
// playlist items in order; items at the very end of a loop region belong after it.
void SoundEngine::Play(Voice& voice, double elapsed)
{
  // Each turn of the loop covers one unbroken stretch of one timeline; clock, remaining and the
  // voice's position move on together.
  double clock = i_Time;  // clock time at voice.Position
  double remaining = elapsed;
  for (;;)
  {
    const SoundBank::Timeline& timeline = *voice.Timeline;
    // The last pass does not loop but runs on to the end of the timeline. With LoopCount 3,
    // PassesLeft goes 3, 2, 1 and the region is heard three times; 0 is never counted down and so
    // loops for ever.
    const bool looping = timeline.HasLoop && voice.PassesLeft != 1;
    const double segmentEnd = looping ? timeline.LoopEnd : timeline.Duration;
    const double target = voice.Position + remaining;
    // Landing exactly on the end counts as reaching it, so the loop or the end happens in this
    // block and not in the next.
    if (target < segmentEnd)
    {
      voice.Segments.push_back(Segment{clock, remaining, voice.Position, &timeline});
      PassItems(voice, target, true, clock);
      voice.Position = target;
      return;
    }
    // At position 9.8 with 0.5 s to go and an end at 10, this stretch is 0.2 s long and the other
    // 0.3 s are played after the jump or in the next item.
    voice.Segments.push_back(Segment{clock, segmentEnd - voice.Position, voice.Position, &timeline});
    // Needs the old Position to work out item times, so the position changes only afterwards.
    PassItems(voice, segmentEnd, !looping, clock);
    clock += segmentEnd - voice.Position;
    remaining = target - segmentEnd;
    if (looping)
    {
      if (voice.PassesLeft > 1)
        --voice.PassesLeft;
      voice.Position = timeline.LoopStart;
      // Back to the first item at or after LoopStart, so an item exactly at LoopStart is passed
      // again on each jump back.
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
      // A random playlist that does not loop ends here after the one item FirstItem chose. The
      // next item starts at the exact clock time the last one ended, with the time left over, so
      // there is no gap between them.
      if ((next < playable.Timelines.size() && !playable.RandomPlaylist) || playable.LoopPlaylist)
      {
        StartTimeline(voice, next < playable.Timelines.size() ? next : 0);
        continue;
      }
    }
    // Reported at the time the timeline really ended, which may lie well before the end of the
    // block.
    EndVoice(voice, clock);
    return;
  }
}

// Reports the items from Cursor up to a timeline position and moves Cursor past them. Since items
// are sorted by time, the first one beyond the limit stops the search.
void SoundEngine::PassItems(Voice& voice, double upTo, bool includeEnd, double clockAtPosition)
{
  const std::vector<SoundBank::Item>& items = voice.Timeline->Items;
  while (voice.Cursor < items.size())
  {
    const SoundBank::Item& item = items[voice.Cursor];
    if (item.Time > upTo || (!includeEnd && item.Time == upTo))
      break;
    // Turns a timeline position into clock time: with the voice at 2.0 s when the clock shows
    // 100.0, an item at 2.3 s happens at 100.3.
    const double time = clockAtPosition + std::max(0.0, item.Time - voice.Position);
    // The synthesizer gets an absolute frame, so the note falls at its place inside the block. The
    // notification below goes out even if the voice has no synthesizer.
    if (item.Kind == SoundBank::sik_Midi && voice.Synth)
      voice.Synth->Queue(FrameAt(time, i_Sink.SampleRate()), item.Status, item.Data1, item.Data2);
    Notify(*voice.Owner, item.Kind == SoundBank::sik_Midi ? act_Midi : act_Marker, time, &item);
    ++voice.Cursor;
  }
}

// Marks the voice as ended but leaves it in i_Voices, because callers are looping over that list.
void SoundEngine::EndVoice(Voice& voice, double time)
{
  // A second call would find Owner null and count the instance down once too often.
  if (voice.Ended)
    return;
  voice.Ended = true;
  Instance& owner = *voice.Owner;
  if (--owner.LiveVoices == 0)
  {
    Notify(owner, act_EndOfEvent, time, nullptr);
    // The instance is gone after this, so the voice's pointer to it is dropped right below.
    i_Instances.erase(owner.PlayingId);
  }
  voice.Owner = nullptr;
}

void SoundEngine::Notify(const Instance& instance, uint32_t kind, double time, const SoundBank::Item* item)
{
  if (!instance.Callback || !(instance.Flags & kind))
    return;
  // Everything the callback needs is copied except the label text, so the instance may be erased
  // before Deliver runs.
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
  // Splits the status byte into message and channel: 0x93 becomes 0x90 on channel 3.
  if (item && kind == act_Midi)
    info.Midi = AudioMidiMessage{uint8_t(item->Status & 0xF0), uint8_t(item->Status & 0x0F), item->Data1, item->Data2};
  i_Pending.push_back(notification);
}

void SoundEngine::Deliver()
{
  // Voices are played one after the other, so the queue is not in time order across voices. The
  // stable sort keeps the queued order at equal times, for example a marker at the very end before
  // the end of its event.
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
  // At 44100 Hz, blocks of 0.013 s are 573.3 frames long. Their ends round to 573, 1147 and 1720,
  // giving blocks of 573, 574 and 573 frames, and the error does not add up.
  const int64_t first = FrameAt(from, rate);
  const size_t frames = size_t(FrameAt(to, rate) - first);
  // Also keeps the gain ramps, which divide by the number of frames, from dividing by zero.
  if (!frames)
    return;
  // Voices and tails add to the buffer, so it has to start at zero. StealVoices goes first because
  // RenderVoice looks at its marks, and Limit goes last because it needs the full sum.
  i_MixBuffer.assign(frames * 2, 0.0f);
  StealVoices();
  for (Voice& voice : i_Voices)
    RenderVoice(voice, first, frames);
  RenderTails(first, frames);
  Limit(frames);
  i_Sink.Write(i_MixBuffer.data(), frames);
}

SoundEngine::Gains SoundEngine::GainsOf(uint32_t gameObject, const SoundBank::Timeline& timeline) const
{
  Gains gains;
  auto object = i_GameObjects.find(gameObject);
  // Sounds without a place, and those whose object is not registered, get the default gains with
  // no distance or direction applied.
  if (gameObject == 0 || !timeline.Positioned || object == i_GameObjects.end())
    return gains;
  const Listener none;
  // Only listener 0 is heard through; without it a default listener stands in.
  auto found = i_Listeners.find(0);
  const Listener& listener = found == i_Listeners.end() ? none : found->second;
  float offset[3];
  for (int i = 0; i < 3; ++i)
    offset[i] = object->second.Position[i] - listener.Position[i];
  const float distance = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
  // Falls off as one over the distance: full up to 1 m, 0.25 at 4 m, and nothing beyond
  // MaxDistance.
  const float gain = distance > timeline.MaxDistance ? 0.0f : k_MinDistance / std::max(distance, k_MinDistance);
  // Constant power between the listener's left and right, right being up x front;
  // a front along up (or none) leaves the world's +x on the right.
  const float* f = listener.Front;
  const float* u = listener.Up;
  // With front (0,0,1) and up (0,1,0) this gives (1,0,0).
  float right[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
  const float length = std::sqrt(right[0] * right[0] + right[1] * right[1] + right[2] * right[2]);
  if (length > 1.0e-6f && std::isfinite(length))
    for (float& r : right)
      r /= length;
  else
  {
    right[0] = 1.0f;
    right[1] = right[2] = 0.0f;
  }
  const float along = offset[0] * right[0] + offset[1] * right[1] + offset[2] * right[2];
  // The cosine between the source's direction and the right side, from -1 for left to 1 for right.
  // A source at the listener has no direction and is put in the middle.
  const float side = distance > 1.0e-6f ? std::clamp(along / distance, -1.0f, 1.0f) : 0.0f;
  // Maps -1..1 to 0..90 degrees. The middle gives 45 degrees and about 0.707 on both sides, whose
  // squares add up to 1; a source fully on the right gives 0 and 1.
  const float angle = (side + 1.0f) * float(M_PI) / 4.0f;
  gains.Left = gain * std::cos(angle);
  gains.Right = gain * std::sin(angle);
  gains.Positioned = true;
  return gains;
}

// Limits how many sampled voices are mixed. A stolen voice is only silenced: Play still moves it
// on, so its markers and its end arrive on time. Synthesizer music is neither counted nor
// silenced.
void SoundEngine::StealVoices()
{
  std::vector<Voice*> heard;
  for (Voice& voice : i_Voices)
    if (!voice.Stolen && !voice.Segments.empty() && voice.Timeline->Samples)
      heard.push_back(&voice);
  if (heard.size() <= k_MaxSampleVoices)
    return;
  std::vector<std::pair<float, Voice*>> loudness;
  for (Voice* voice : heard)
  {
    // Ranks by distance and direction alone; how loud the samples themselves are does not count.
    const Gains gains = GainsOf(voice->GameObject, *voice->Timeline);
    loudness.emplace_back(std::max(gains.Left, gains.Right), voice);
  }
  // The quietest go first, the oldest of equally quiet ones before the newer.
  std::sort(loudness.begin(), loudness.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->Serial < b.second->Serial;
  });
  for (size_t i = 0; i < heard.size() - k_MaxSampleVoices; ++i)
    loudness[i].second->Stolen = true;
  ReportOnce(ReportKey(rk_TooManyVoices, 0), "Audio: more than " + std::to_string(k_MaxSampleVoices) +
                                                 " sounds at once; the quietest are silenced");
}

void SoundEngine::RenderVoice(Voice& voice, int64_t first, size_t frames)
{
  if (voice.Paused || (voice.Segments.empty() && !voice.Synth))
    return;
  const double rate = i_Sink.SampleRate();
  const Gains gains = GainsOf(voice.GameObject, *voice.Timeline);
  // The first block has nothing to ramp from and begins at its own gains; later ones start where
  // the last block stopped, so a moving source does not click.
  const Gains from = voice.HasLast ? voice.Last : gains;
  voice.Last = gains;
  voice.HasLast = true;
  // The gain of output frame k of this block, ramped from the last block's.
  auto gainAt = [&](int64_t k, float out[2]) {
    const float t = float(k) / float(frames);
    out[0] = from.Left + (gains.Left - from.Left) * t;
    out[1] = from.Right + (gains.Right - from.Right) * t;
  };
  if (!voice.Stolen)
    for (const Segment& segment : voice.Segments)
    {
      const WaveSamples* samples = segment.Timeline->Samples.get();
      if (!samples)
        continue;
      // A segment may start or stop inside the block, so it is cut to the frames that belong to
      // both.
      const int64_t begin = std::max(first, FrameAt(segment.Clock, rate));
      const int64_t end = std::min(first + int64_t(frames), FrameAt(segment.Clock + segment.Length, rate));
      if (end <= begin)
        continue;
      // Begin is rounded and may lie up to half a frame beside Clock, which is corrected here. At
      // 48000 Hz a Clock of 2.00001 s falls on frame 96000, which is 2.0 s, so reading starts
      // 0.00001 s before Position.
      const double start = (segment.Position + (double(begin) / rate - segment.Clock)) * samples->SampleRate;
      float a[2], b[2];
      // Gains are taken at the ends of the cut, so the segments of a block together follow one
      // straight ramp.
      gainAt(begin - first, a);
      gainAt(end - first, b);
      AddSamples(*samples, start, samples->SampleRate / rate, gains.Positioned, a, b,
                 i_MixBuffer.data() + 2 * (begin - first), size_t(end - begin));
    }
  if (voice.Synth)
  {
    i_SynthBuffer.resize(frames * 2);
    // Rendered for the whole block and not by segment, since the queued messages already carry
    // their frame numbers.
    voice.Synth->Render(first, frames, i_SynthBuffer.data());
    float a[2], b[2];
    gainAt(0, a);
    gainAt(int64_t(frames), b);
    AddStereo(i_SynthBuffer.data(), gains.Positioned, a, b, i_MixBuffer.data(), frames);
  }
}

// Decides what is still heard of a voice that stops at firstFrame: its synthesizer goes to a twin,
// back to the pool or into a tail that rings out, while plain samples fade out.
void SoundEngine::StartTail(Voice& voice, int64_t firstFrame)
{
  const double rate = i_Sink.SampleRate();
  if (!i_Sink.WantsSamples())
    return;
  // A piece heard once for voices in step goes on for the one still playing.
  if (voice.Synth && !voice.Timeline->Positioned)
    for (Voice& other : i_Voices)
      if (&other != &voice && !other.Ended && !other.Synth && other.Timeline == voice.Timeline &&
          other.Position == voice.Position && other.Cursor == voice.Cursor && other.Paused == voice.Paused &&
          i_GameObjects.count(other.GameObject))
      {
        // The twin takes over the last gains as well, so the change is ramped. When a stop ends
        // two such voices, the first hands the synthesizer to the second, which then leaves the
        // tail.
        other.Synth = std::move(voice.Synth);
        other.SoundFont = voice.SoundFont;
        other.Last = voice.Last;
        other.HasLast = voice.HasLast;
        return;
      }
  Tail tail;
  // The tail holds the bank because its Samples pointer is a plain one and the voice may be gone
  // before the fade is over.
  tail.Bank = voice.Bank;
  tail.FirstFrame = firstFrame;
  tail.GameObject = voice.GameObject;
  // The gains are frozen here; a tail no longer follows its object or the listener.
  tail.Start = voice.HasLast ? voice.Last : GainsOf(voice.GameObject, *voice.Timeline);
  // A paused synthesizer is not being heard, so it has nothing to ring out and goes straight back.
  if (voice.Synth && voice.Paused)
  {
    ReleaseSynth(std::move(voice.Synth), voice.SoundFont);
    return;
  }
  if (voice.Synth)
  {
    // Held notes are released first; the tail then lasts at most k_SynthRelease, which is 144000
    // frames at 48000 Hz.
    voice.Synth->AllNotesOff();
    tail.Synth = std::move(voice.Synth);
    tail.SoundFont = voice.SoundFont;
    tail.FramesTotal = FrameAt(k_SynthRelease, rate);
    i_Tails.push_back(std::move(tail));
    return;
  }
  // A sound cut off where it stands would click: it fades out instead.
  if (!voice.Timeline->Samples || voice.Stolen || voice.Paused)
    return;
  tail.Samples = voice.Timeline->Samples.get();
  // The fade reads on from where the voice stands, so the waveform continues without a jump.
  tail.SourceFrame = voice.Position * tail.Samples->SampleRate;
  tail.FramesTotal = FrameAt(k_StopFade, rate);
  i_Tails.push_back(std::move(tail));
}

void SoundEngine::RenderTails(int64_t first, size_t frames)
{
  const double rate = i_Sink.SampleRate();
  for (Tail& tail : i_Tails)
  {
    // FirstFrame plus FramesDone is the next frame the tail owes. If the block starts at frame
    // 1000 and the tail at 1100, the first 100 frames are left alone.
    const int64_t skip = std::max<int64_t>(0, tail.FirstFrame + tail.FramesDone - first);
    if (skip >= int64_t(frames))
      continue;
    const int64_t count = std::min(int64_t(frames) - skip, tail.FramesTotal - tail.FramesDone);
    float* out = i_MixBuffer.data() + 2 * skip;
    if (tail.Synth)
    {
      i_SynthBuffer.resize(size_t(count) * 2);
      tail.Synth->Render(first + skip, size_t(count), i_SynthBuffer.data());
      const float gains[2] = {tail.Start.Left, tail.Start.Right};
      AddStereo(i_SynthBuffer.data(), tail.Start.Positioned, gains, gains, out, size_t(count));
      tail.FramesDone += count;
      // A synthesizer that has gone quiet is finished early, which returns it to the pool before
      // the full release time is over.
      if (Peak(i_SynthBuffer.data(), size_t(count)) < k_SilentPeak)
        tail.FramesDone = tail.FramesTotal;
      continue;
    }
    // A straight fade over the whole tail, in parts by block: with 480 frames in total and 120 in
    // this block, the first part goes from 1 to 0.75 and the next from 0.75 to 0.5.
    const double fadeFrom = 1.0 - double(tail.FramesDone) / double(tail.FramesTotal);
    const double fadeTo = 1.0 - double(tail.FramesDone + count) / double(tail.FramesTotal);
    const float a[2] = {float(tail.Start.Left * fadeFrom), float(tail.Start.Right * fadeFrom)};
    const float b[2] = {float(tail.Start.Left * fadeTo), float(tail.Start.Right * fadeTo)};
    const double step = tail.Samples->SampleRate / rate;
    AddSamples(*tail.Samples, tail.SourceFrame + double(tail.FramesDone) * step, step, tail.Start.Positioned, a, b,
               out, size_t(count));
    tail.FramesDone += count;
  }
  // Synthesizers are taken out before the finished tails are erased, which would otherwise destroy
  // them.
  for (Tail& tail : i_Tails)
    if (tail.FramesDone >= tail.FramesTotal && tail.Synth)
      ReleaseSynth(std::move(tail.Synth), tail.SoundFont);
  i_Tails.erase(std::remove_if(i_Tails.begin(), i_Tails.end(),
                               [](const Tail& tail) { return tail.FramesDone >= tail.FramesTotal; }),
                i_Tails.end());
}

// Master gain, then a gain that drops at once to keep every sample inside
// [-1, 1] and recovers over tens of milliseconds.
void SoundEngine::Limit(size_t frames)
{
  // The share of the missing gain that returns per frame: at 48000 Hz it is 1 - exp(-1/2400),
  // about 0.0004.
  const float release = float(1.0 - std::exp(-1.0 / (k_LimiterRelease * i_Sink.SampleRate())));
  // Carried over from the last block, so the recovery runs on across block borders.
  float gain = i_LimiterGain;
  for (size_t k = 0; k < frames; ++k)
  {
    float& left = i_MixBuffer[2 * k];
    float& right = i_MixBuffer[2 * k + 1];
    left *= i_MasterGain;
    right *= i_MasterGain;
    const float peak = std::max(std::fabs(left), std::fabs(right));
    // A peak of 2 sets the gain to 0.5 for this very frame. Both channels share the gain, which
    // keeps the balance between left and right. An infinite peak gives a gain of 0, and infinity
    // times 0 is a NaN, silenced below.
    if (peak * gain > 1.0f)
      gain = 1.0f / peak;
    // The clamp catches the last bit of rounding when the peak is multiplied by its own
    // reciprocal.
    left = std::clamp(left * gain, -1.0f, 1.0f);
    right = std::clamp(right * gain, -1.0f, 1.0f);
    // A NaN compares false everywhere; it becomes silence.
    if (!(left == left))
      left = 0.0f;
    if (!(right == right))
      right = 0.0f;
    gain += (1.0f - gain) * release;
  }
  i_LimiterGain = gain;
}

// Returns an idle synthesizer or makes one; null means the music plays silently. The caller owns
// it and gives it back through ReleaseSynth with the same soundFont, so that it lands in the
// matching pool.
std::unique_ptr<MusicSynth> SoundEngine::AcquireSynth(const std::string& soundFont)
{
  std::string path = soundFont;
  if (path.empty())
  {
    if (!i_LookedForSoundFont)
    {
      // The search is made once, whatever it finds, so a SoundFont that appears later is not
      // noticed and the report comes once.
      i_LookedForSoundFont = true;
      // The first candidate that is a regular file wins; the order of the settings is the order of
      // preference.
      for (const std::string& candidate : i_SoundFonts)
        if (i_DefaultSoundFont.empty() && IsRegularFile(candidate))
          i_DefaultSoundFont = candidate;
      if (i_DefaultSoundFont.empty())
      {
        std::string places;
        for (const std::string& candidate : i_SoundFonts)
          places += (places.empty() ? "" : ", ") + candidate;
        Audio::Report("Audio: no General MIDI SoundFont found (looked for " +
                      (places.empty() ? std::string("none") : places) + "); music plays without sound");
      }
    }
    path = i_DefaultSoundFont;
    if (path.empty())
      return nullptr;
  }
  // The pool goes by the resolved path, so music that names the default SoundFont itself shares
  // synthesizers with music that names none.
  std::vector<std::unique_ptr<MusicSynth>>& idle = i_SynthPool[path];
  if (!idle.empty())
  {
    std::unique_ptr<MusicSynth> synth = std::move(idle.back());
    idle.pop_back();
    return synth;
  }
  std::string error;
  std::unique_ptr<MusicSynth> synth = MusicSynth::Create(path, i_Sink.SampleRate(), error);
  // Keyed by the path's hash, so each failing SoundFont is reported for itself. The mask keeps the
  // hash out of the bits for the kind.
  if (!synth)
    ReportOnce(ReportKey(rk_SoundFont, std::hash<std::string>()(path) & 0xFFFFFFFFFFFFFFull),
               "Audio: " + error + "; music plays without sound");
  return synth;
}

void SoundEngine::ReleaseSynth(std::unique_ptr<MusicSynth> synth, const std::string& soundFont)
{
  // Wipes what the last piece left behind before the synthesizer can be taken for another one.
  synth->Reset();
  i_SynthPool[soundFont.empty() ? i_DefaultSoundFont : soundFont].push_back(std::move(synth));
}

// Counts the synthesizers' sounding voices in playing and ringing music; idle ones in the pool are
// left out.
size_t SoundEngine::SynthVoiceCount() const
{
  size_t count = 0;
  for (const Voice& voice : i_Voices)
    count += voice.Synth ? size_t(voice.Synth->ActiveVoices()) : 0;
  for (const Tail& tail : i_Tails)
    count += tail.Synth ? size_t(tail.Synth->ActiveVoices()) : 0;
  return count;
}

void SoundEngine::ReportOnce(uint64_t key, const std::string& message)
{
  // insert tells whether the key was new, so a fault that recurs in each pass is reported only the
  // first time.
  if (i_Reported.insert(key).second)
    Audio::Report(message);
}
