// The sound emitter's side of the library, written the way the engine writes it:
// a queue per game object keyed by the id it registered, a callback that turns each
// notification into a trigger record on the sound thread, and the main thread that
// drains the queues. If these calls stop compiling or the records change, the
// engine's emitter breaks with them.
#include "AudioTestSupport.h"

#include "Audio/ConcurrentQueue.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace MidiBytes;

namespace
{
  // The decoded MIDI message of a trigger, defaults as the emitter creates them.
  struct TriggerMidi
  {
    int Type = 0;
    unsigned char Channel = 0;
    unsigned char Number = 255;
    unsigned char Value = 255;
  };

  struct Trigger
  {
    uint32_t Id = 0;
    uint32_t CallbackType = 0;
    std::string Text;
    TriggerMidi Midi;
  };

  unsigned char MapAutomationIndex(unsigned char controller)
  {
    switch (controller)
    {
      case 1: return 0;
      case 2: return 1;
      case 4: return 2;
      case 5: return 3;
      case 91: return 4;
      case 93: return 5;
      default: return 0;
    }
  }

  // What the emitter system owns: the queues and the lock both threads take around the map.
  struct TriggerQueueMap
  {
    std::mutex Lock;
    std::unordered_map<uint32_t, ConcurrentQueue<Trigger>> Queues;
    std::atomic<int> Unrouted{0};
  };

  void SoundEmitterCallback(unsigned long callbackType, const AudioCallbackInfo* info)
  {
    Trigger trigger;
    const uint32_t key = info->GameObject - 2;
    if (callbackType & 0x65)
      trigger.Id = info->EventId;
    else if (callbackType & 0x7700)
      trigger.Id = info->PlayingId;
    if (callbackType & 0x4)
      trigger.Text = info->Label ? info->Label : "";
    if (callbackType & 0x10000)
    {
      trigger.Midi.Channel = info->Midi.Channel;
      const uint8_t type = info->Midi.Type;
      if (type == 0xB0)
      {
        trigger.Midi.Type = 3;
        trigger.Midi.Number = MapAutomationIndex(info->Midi.Param1);
        trigger.Midi.Value = info->Midi.Param2;
      }
      else if (type == 0x90 && info->Midi.Param2 > 0)
      {
        trigger.Midi.Type = 1;
        trigger.Midi.Number = info->Midi.Param1;
        trigger.Midi.Value = info->Midi.Param2;
      }
      else if (type == 0x90 || type == 0x80 || type == 0xA0)
      {
        trigger.Midi.Type = 2;
        trigger.Midi.Number = info->Midi.Param1;
        trigger.Midi.Value = info->Midi.Param2;
      }
    }
    trigger.CallbackType = uint32_t(callbackType);

    auto& map = *static_cast<TriggerQueueMap*>(info->Cookie);
    std::lock_guard<std::mutex> lock(map.Lock);
    auto found = map.Queues.find(key);
    if (found == map.Queues.end())
    {
      map.Unrouted.fetch_add(1);
      return;
    }
    found->second.Push(trigger);
  }

  // One beat of channel 1 and each kind of channel message the emitter decodes,
  // at 120 beats a minute: the second beat lies at 0.5 s, the music ends at 1.0 s.
  Bytes ArenaMidi()
  {
    return File(0, 480,
                {Track({Text(0, 0x06, ""), Event(0, {0x91, 0, 100}), Event(480, {0x91, 0, 0}),
                        Event(0, {0x81, 5, 64}), Event(0, {0xA1, 5, 30}), Event(0, {0xB1, 91, 127}),
                        Event(0, {0xB1, 7, 64}), Event(0, {0xC1, 3}), EndOfTrack(480)})});
  }

  const char* k_GameBank = R"({
    "Sounds": [ { "Name": "Shot", "Duration": 0.25, "Markers": [ { "Time": 0.1, "Label": "Fire" } ] } ],
    "Music": [ { "Name": "Arena", "Midi": "arena.mid" },
               { "Name": "ArenaLoop", "Midi": "arena.mid", "Loop": {} } ],
    "Playlists": [ { "Name": "Cue", "Items": [ "Shot" ] } ],
    "StateGroups": [ { "Id": "0xD55FED1A", "States": [ "0xB48A4391", 2 ], "Default": 2 } ],
    "Events": [
      { "Id": 1, "Actions": [ { "Type": "Play", "Target": "Arena" } ] },
      { "Id": 2, "Actions": [ { "Type": "Play", "Target": "Cue" } ] },
      { "Id": 3, "Actions": [ { "Type": "Play", "Target": "ArenaLoop" } ] }
    ]
  })";

  class SoundEmitterHandOver : public AudioSession
  {
  protected:
    void SetUp() override
    {
      folder.Write("arena.mid", ArenaMidi());
      folder.Write("game.json", k_GameBank);
      Start();
      // The engine's own bank, as shipped.
      ASSERT_TRUE(Audio::LoadBank(VIREO_SHIPPED_SOUNDS "engine.json"));
    }

    // An emitter entity enters the system.
    uint32_t AddEmitter()
    {
      const uint32_t id = nextGameObjectId;
      Audio::RegisterGameObject(id);
      {
        std::lock_guard<std::mutex> lock(triggerQueues.Lock);
        triggerQueues.Queues.try_emplace(id);
      }
      nextGameObjectId += 1;
      return id;
    }

    // An emitter entity leaves the system.
    void RemoveEmitter(uint32_t id)
    {
      Audio::PostEvent(570710635, id, 0, nullptr, nullptr);
      Audio::UnregisterGameObject(id);
      std::lock_guard<std::mutex> lock(triggerQueues.Lock);
      triggerQueues.Queues.erase(id);
    }

    void PostFromEmitter(uint32_t eventId, uint32_t id, bool hasMidiController)
    {
      const uint32_t flags = (hasMidiController ? 0x10000u : 0u) | 7u;
      Audio::PostEvent(eventId, id, flags, SoundEmitterCallback, &triggerQueues);
    }

    // The emitter's drain: every record the queue holds, oldest first.
    std::vector<Trigger> Drain(uint32_t id)
    {
      std::vector<Trigger> triggers;
      std::lock_guard<std::mutex> lock(triggerQueues.Lock);
      ConcurrentQueue<Trigger>& queue = triggerQueues.Queues[id];
      while (!queue.Empty())
      {
        Trigger trigger;
        if (!queue.TryPop(trigger))
          break;
        triggers.push_back(trigger);
      }
      return triggers;
    }

    uint32_t nextGameObjectId = 0;
    TriggerQueueMap triggerQueues;
  };

  struct ExpectedTrigger
  {
    uint32_t Id;
    uint32_t CallbackType;
    const char* Text;
    TriggerMidi Midi;
  };

  void ExpectTriggers(const std::vector<Trigger>& triggers, const std::vector<ExpectedTrigger>& expected)
  {
    ASSERT_EQ(triggers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
      SCOPED_TRACE(i);
      EXPECT_EQ(triggers[i].Id, expected[i].Id);
      EXPECT_EQ(triggers[i].CallbackType, expected[i].CallbackType);
      EXPECT_EQ(triggers[i].Text, expected[i].Text);
      EXPECT_EQ(triggers[i].Midi.Type, expected[i].Midi.Type);
      EXPECT_EQ(triggers[i].Midi.Channel, expected[i].Midi.Channel);
      EXPECT_EQ(triggers[i].Midi.Number, expected[i].Midi.Number);
      EXPECT_EQ(triggers[i].Midi.Value, expected[i].Midi.Value);
    }
  }

  const TriggerMidi k_NoMidi{};
}

TEST(SoundEmitterCallbackRecord, StartsWithTheCookieAndTheReportedGameObject)
{
  TriggerQueueMap map;
  map.Queues.try_emplace(5);
  AudioCallbackInfo info{&map, 5 + 2};
  info.EventId = 44;
  info.Label = "Shield_Hit";
  SoundEmitterCallback(act_Marker, &info);

  std::vector<Trigger> triggers;
  Trigger trigger;
  while (map.Queues[5].TryPop(trigger))
    triggers.push_back(trigger);
  ExpectTriggers(triggers, {{44, act_Marker, "Shield_Hit", k_NoMidi}});
  static_assert(offsetof(AudioCallbackInfo, Cookie) == 0);
}

TEST_F(SoundEmitterHandOver, EachNotificationReachesTheQueueOfItsEmitterDecodedAsTheEmitterReadsIt)
{
  const uint32_t music = AddEmitter();
  const uint32_t turret = AddEmitter();
  EXPECT_EQ(music, 0u);
  EXPECT_EQ(turret, 1u);
  PostFromEmitter(1, music, true);
  PostFromEmitter(2, turret, false);
  Frame(2.0);

  ExpectTriggers(Drain(music), {
                                   {1, act_Marker, "", k_NoMidi},
                                   {0, act_Midi, "", {1, 1, 0, 100}},
                                   {0, act_Midi, "", {2, 1, 0, 0}},     // note on, velocity 0
                                   {0, act_Midi, "", {2, 1, 5, 64}},    // note off
                                   {0, act_Midi, "", {2, 1, 5, 30}},    // key pressure
                                   {0, act_Midi, "", {3, 1, 4, 127}},   // controller 91
                                   {0, act_Midi, "", {3, 1, 0, 64}},    // controller 7
                                   {0, act_Midi, "", {0, 1, 255, 255}}, // program change
                                   {1, act_EndOfEvent, "", k_NoMidi},
                               });
  ExpectTriggers(Drain(turret), {
                                    {2, act_Marker, "Fire", k_NoMidi},
                                    {0, act_EndOfPlaylistItem, "", k_NoMidi},
                                    {2, act_EndOfEvent, "", k_NoMidi},
                                });
  EXPECT_EQ(triggerQueues.Unrouted.load(), 0);
}

TEST_F(SoundEmitterHandOver, ARemovedEmitterGetsNothingMoreAndTheRemovalEventIsKnown)
{
  const uint32_t first = AddEmitter();
  const uint32_t second = AddEmitter();
  PostFromEmitter(3, first, true);
  PostFromEmitter(3, second, false);
  Frame(0.75);
  EXPECT_EQ(Drain(first).size(), 8u);
  EXPECT_EQ(Drain(second).size(), 1u);

  RemoveEmitter(first);
  const uint32_t third = AddEmitter();
  EXPECT_EQ(third, 2u);
  Frame(1.0);
  EXPECT_EQ(triggerQueues.Unrouted.load(), 0);
  EXPECT_EQ(Drain(second).size(), 1u);  // the looping music goes on for the others
  EXPECT_TRUE(Drain(third).empty());
  const std::vector<std::string> messages = ReportedMessages::Take();
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "no loaded sound bank"), 0u);
}

TEST_F(SoundEmitterHandOver, GameSideCallsOfTheLibraryAreAccepted)
{
  // The game's own sound object, its pause sounds, the listener, a state and a transform.
  const uint32_t gameSoundObject = 0xBACDBACD;
  EXPECT_TRUE(Audio::RegisterGameObject(gameSoundObject));
  EXPECT_NE(Audio::PostEvent(0xA53E13A8, gameSoundObject, 0, nullptr, nullptr), 0u);
  EXPECT_NE(Audio::PostEvent(0x01BAF855, gameSoundObject), 0u);
  EXPECT_TRUE(Audio::SetListenerPosition(1.0f, 2.0f, 3.0f, 0));
  EXPECT_TRUE(Audio::SetState(0xD55FED1A, 0xB48A4391));
  const uint32_t emitter = AddEmitter();
  const float position[3] = {4.0f, 5.0f, 6.0f};
  const float angles[3] = {0.1f, 0.2f, 0.3f};
  EXPECT_TRUE(Audio::SetGameObjectTransform(emitter, position[0], position[1], position[2], angles[0], angles[1],
                                            angles[2]));
  EXPECT_TRUE(Audio::UnregisterGameObject(gameSoundObject));
  Frame(0.1);
  const std::vector<std::string> messages = ReportedMessages::Take();
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "state"), 0u);
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "not registered"), 0u);
}

// The sound thread pushes while the main thread drains without waiting for it.
TEST_F(SoundEmitterHandOver, TheMainThreadDrainsWhileTheSoundThreadPushes)
{
  const uint32_t id = AddEmitter();
  PostFromEmitter(3, id, true);
  Frame();
  std::atomic<bool> done{false};
  std::thread time([&] {
    for (int i = 0; i < 19; ++i)
      clock.Advance(0.25);
    done.store(true);
  });
  std::vector<Trigger> triggers;
  while (!done.load())
  {
    for (const Trigger& trigger : Drain(id))
      triggers.push_back(trigger);
    std::this_thread::yield();
  }
  time.join();
  for (const Trigger& trigger : Drain(id))
    triggers.push_back(trigger);

  // Five passes through the looping music, each one marker and seven MIDI messages, in order.
  ASSERT_EQ(triggers.size(), 40u);
  for (size_t i = 0; i < triggers.size(); ++i)
    EXPECT_EQ(triggers[i].CallbackType, i % 8 == 0 ? uint32_t(act_Marker) : uint32_t(act_Midi)) << i;
}
