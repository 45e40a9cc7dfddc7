/*
 * Runs the audio library against small banks and checks which notifications reach a callback, in
 * what order and at what time. Posts, registrations and state changes are queued until a frame
 * commits them; moving the clock then lets the sound thread deliver what has come due into a
 * Recorder. Apart from the last test, which runs on real time, the clock is moved by hand, so
 * times can be compared almost exactly. The fixture writes its files first and leaves starting the
 * library to each test.
 */
#include "AudioTestSupport.h"

#include "Audio/IAudioSink.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace MidiBytes;

namespace
{
  constexpr uint32_t k_AllKinds = act_EndOfEvent | act_EndOfPlaylistItem | act_Marker | act_Midi;

  // 480 ticks a quarter at 120 bpm, 240 bpm from 1.0 s on; the music lasts 1.5 s.
  Bytes ThemeMidi()
  {
    // Delta times add up along a track: "Fire" lies at tick 960 + 240 = 1200, which is 1.0 s for
    // the first 960 ticks plus 240 / 480 * 0.25 s, so 1.125 s. The end of the track at tick 1920
    // gives the length of 1.5 s.
    return File(1, 480,
                {Track({Tempo(0, 500000), Text(0, 0x06, "Start"), Tempo(960, 250000), Text(240, 0x06, "Fire"),
                        EndOfTrack(720)}),
                 // Beats as note 0 on the second MIDI channel, the later ones in running status.
                 Track({Event(0, {0x91, 0, 100}), Event(480, {0, 0}), Event(480, {0, 90}), Event(480, {0xB1, 7, 64}),
                        EndOfTrack(0)})});
  }

  // "Theme" plays its loop region twice in total and ends, while the empty Loop of "Forever"
  // repeats the whole 1.5 s until something stops it. Events 102 to 104 and 106 play nothing
  // themselves. The expected times and counts below depend on these durations, marker times and
  // loop bounds, so change them together.
  const char* k_Bank = R"({
    "Sounds": [
      { "Name": "Short", "Duration": 0.25, "Markers": [ { "Time": 0.1, "Label": "Hold" } ] },
      { "Name": "Pad", "Duration": 0.5 }
    ],
    "Music": [
      { "Name": "Theme", "Midi": "theme.mid", "Loop": { "Start": 1.0, "End": 1.5, "Count": 2 } },
      { "Name": "Forever", "Midi": "theme.mid", "Loop": {} }
    ],
    "Playlists": [ { "Name": "Set", "Items": [ "Short", "Pad" ] } ],
    "StateGroups": [ { "Id": 50, "States": [ 1, 2 ] } ],
    "Events": [
      { "Id": 100, "Actions": [ { "Type": "Play", "Target": "Theme" } ] },
      { "Id": 101, "Actions": [ { "Type": "Play", "Target": "Short" } ] },
      { "Id": 102, "Actions": [ { "Type": "Pause" } ] },
      { "Id": 103, "Actions": [ { "Type": "Resume" } ] },
      { "Id": 104, "Actions": [ { "Type": "Stop", "Target": "Forever" } ] },
      { "Id": 105, "Actions": [ { "Type": "Play", "Target": "Set" } ] },
      { "Id": 106, "Actions": [ { "Type": "SetState", "Group": 50, "State": 2 } ] },
      { "Id": 107, "Actions": [ { "Type": "Play", "Target": "Short", "When": { "Group": 50, "State": 2 } } ] },
      { "Id": 108, "Actions": [ { "Type": "Play", "Target": "Forever" } ] },
      { "Id": 109, "Actions": [ { "Type": "Play", "Target": "Short" }, { "Type": "Play", "Target": "Pad" } ] }
    ]
  })";

  // One awaited notification. Label and Midi are compared for every kind, so they stay empty and
  // zero where the kind carries none.
  struct Expected
  {
    unsigned long Kind;
    // Seconds from the moment the post is committed.
    double Time;
    const char* Label;
    AudioMidiMessage Midi;
  };

  // What the theme delivers: one pass to the loop end, a second through the loop region, then the end.
  const Expected k_ThemeSequence[] = {
      {act_Marker, 0.0, "Start", {}},
      {act_Midi, 0.0, "", {0x90, 1, 0, 100}},
      {act_Midi, 0.5, "", {0x90, 1, 0, 0}},
      {act_Midi, 1.0, "", {0x90, 1, 0, 90}},
      {act_Marker, 1.125, "Fire", {}},
      {act_Midi, 1.25, "", {0xB0, 1, 7, 64}},
      {act_Midi, 1.5, "", {0x90, 1, 0, 90}},
      {act_Marker, 1.625, "Fire", {}},
      {act_Midi, 1.75, "", {0xB0, 1, 7, 64}},
      {act_EndOfEvent, 2.0, "", {}},
  };

  // Compares the records in order, with offset added to each expected time, so one table also
  // serves music that was held up by a pause. The size check comes first because the loop indexes
  // received by count; on a mismatch it leaves only this helper, not the calling test.
  void ExpectSequence(const std::vector<Received>& received, const Expected* expected, size_t count, double offset)
  {
    ASSERT_EQ(received.size(), count);
    for (size_t i = 0; i < count; ++i)
    {
      SCOPED_TRACE(i);
      EXPECT_EQ(received[i].Kind, expected[i].Kind);
      EXPECT_NEAR(received[i].Time, expected[i].Time + offset, 1e-9);
      EXPECT_EQ(received[i].Label, expected[i].Label);
      EXPECT_EQ(received[i].Midi.Type, expected[i].Midi.Type);
      EXPECT_EQ(received[i].Midi.Channel, expected[i].Midi.Channel);
      EXPECT_EQ(received[i].Midi.Param1, expected[i].Midi.Param1);
      EXPECT_EQ(received[i].Midi.Param2, expected[i].Midi.Param2);
    }
  }

  class AudioEngine : public AudioSession
  {
  protected:
    // Only writes the files. Banks are read when the library starts, so a test can still add or
    // change files before it calls StartWithObjects.
    void SetUp() override
    {
      folder.Write("theme.mid", ThemeMidi());
      folder.Write("game.json", k_Bank);
    }

    void StartWithObjects()
    {
      // The closing Frame commits both registrations without moving the clock, so a post committed
      // next starts at 0 s.
      Start();
      Audio::RegisterGameObject(k_Object);
      Audio::RegisterGameObject(k_Other);
      Frame();
    }

    static constexpr uint32_t k_Object = 7;
    static constexpr uint32_t k_Other = 0xBACDBACD;
    Recorder recorder;
  };
}

class AudioEngineSteps : public AudioEngine, public ::testing::WithParamInterface<double>
{
};

// The clock is moved in steps of the parameter until at least 3 s have passed, beyond the theme's
// end at 2.0 s. With 5.0 a single step spans the tempo change, the loop jump and the end, and
// still each record must carry its own time and not that of the pass.
TEST_P(AudioEngineSteps, MusicDeliversMidiAndMarkersInTimeOrderAcrossATempoChangeAndALoop)
{
  StartWithObjects();
  const uint32_t playing = Post(100, k_Object, k_AllKinds, recorder);
  EXPECT_NE(playing, 0u);
  Frame();
  // However the time is cut into passes, the same notifications come at the same times.
  for (double t = 0.0; t < 3.0; t += GetParam())
    clock.Advance(GetParam());

  const std::vector<Received> received = recorder.All();
  ExpectSequence(received, k_ThemeSequence, std::size(k_ThemeSequence), 0.0);
  for (const Received& r : received)
  {
    // Callbacks report the object's number plus 2: object 7 arrives as 9. The emitter's callback
    // subtracts the 2 again.
    EXPECT_EQ(r.GameObject, k_Object + 2);
    EXPECT_EQ(r.EventId, 100u);
    EXPECT_EQ(r.PlayingId, playing);
    EXPECT_EQ(r.Cookie, &recorder);
  }
}

INSTANTIATE_TEST_SUITE_P(PassLengths, AudioEngineSteps, ::testing::Values(0.3, 0.0625, 0.01, 5.0));

TEST_F(AudioEngine, NothingIsDeliveredUntilTimePassesTheItem)
{
  StartWithObjects();
  Post(100, k_Object, act_Midi, recorder);
  // At 0.49 s only the note at 0.0 s is due. The next 0.01 s lands on the note at 0.5 s, and an
  // item lying exactly at the time reached counts as passed.
  Frame(0.49);
  EXPECT_EQ(recorder.Count(act_Midi), 1u);
  clock.Advance(0.01);
  EXPECT_EQ(recorder.Count(act_Midi), 2u);
}

struct KindCase
{
  const char* Name;
  uint32_t Flags;
  size_t Markers, Midi, Ends;
};
// GoogleTest finds PrintTo through the namespace of its argument, so it must stay in the same
// namespace as KindCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.Name; }

class AudioEngineKinds : public AudioEngine, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(AudioEngineKinds, OnlyRequestedKindsArrive)
{
  StartWithObjects();
  Post(100, k_Object, GetParam().Flags, recorder);
  Frame(3.0);
  EXPECT_EQ(recorder.Count(act_Marker), GetParam().Markers);
  EXPECT_EQ(recorder.Count(act_Midi), GetParam().Midi);
  EXPECT_EQ(recorder.Count(act_EndOfEvent), GetParam().Ends);
  // The total catches records of a kind that none of the three counts covers.
  EXPECT_EQ(recorder.All().size(), GetParam().Markers + GetParam().Midi + GetParam().Ends);
}

INSTANTIATE_TEST_SUITE_P(Flags, AudioEngineKinds,
                         ::testing::Values(KindCase{"None", 0, 0, 0, 0}, KindCase{"Markers", act_Marker, 3, 0, 0},
                                           KindCase{"Midi", act_Midi, 0, 6, 0},
                                           KindCase{"EndOfEvent", act_EndOfEvent, 0, 0, 1},
                                           KindCase{"WhatTheEmitterAsks", 0x10007, 3, 6, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AudioEngine, EndOfEventArrivesOnceAfterTheLastSoundOfThePost)
{
  StartWithObjects();
  // Event 109 starts a sound of 0.25 s and one of 0.5 s together. At 0.3 s the first is over but
  // the post is not; its end is stamped 0.5 s although the pass that delivers it runs to 0.6 s.
  Post(109, k_Object, act_EndOfEvent, recorder);
  Frame(0.3);
  EXPECT_EQ(recorder.Count(act_EndOfEvent), 0u);  // the pad still plays
  clock.Advance(0.3);
  clock.Advance(2.0);
  const auto received = recorder.All();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NEAR(received[0].Time, 0.5, 1e-9);
}

TEST_F(AudioEngine, AStopEndsTheStoppedEventAndAnEventThatPlaysNothingEndsAtOnce)
{
  StartWithObjects();
  Recorder stopper;
  const uint32_t forever = Post(108, k_Object, act_EndOfEvent, recorder);
  Frame(3.3);
  EXPECT_EQ(recorder.Count(act_EndOfEvent), 0u);
  // The stop is posted on another object and still reaches the music, as its action names only the
  // target. It takes effect when it is committed, before the frame moves the clock, which is why
  // the music's end is stamped 3.3 s and not 4.3 s.
  const uint32_t stop = Post(104, k_Other, act_EndOfEvent, stopper);
  Frame(1.0);
  const auto stopped = recorder.All();
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0].PlayingId, forever);
  EXPECT_NEAR(stopped[0].Time, 3.3, 1e-9);
  const auto ended = stopper.All();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].PlayingId, stop);
  EXPECT_EQ(ended[0].GameObject, k_Other + 2);
}

TEST_F(AudioEngine, UnregisteringDropsPendingNotifications)
{
  StartWithObjects();
  Post(100, k_Object, k_AllKinds, recorder);
  Frame(0.6);
  const size_t before = recorder.All().size();
  // By 0.6 s the start marker and the notes at 0.0 s and 0.5 s have arrived.
  EXPECT_EQ(before, 3u);
  Audio::UnregisterGameObject(k_Object);
  Frame(3.0);
  EXPECT_EQ(recorder.All().size(), before);

  // A post followed by the unregistration in the same frame delivers nothing, not even its end.
  Recorder same;
  Audio::RegisterGameObject(k_Object);
  // Event 102 plays nothing, so its end would be due as soon as it is committed. The
  // unregistration committed with it has to win.
  Post(102, k_Object, k_AllKinds, same);
  Audio::UnregisterGameObject(k_Object);
  Frame(1.0);
  EXPECT_TRUE(same.All().empty());
}

TEST_F(AudioEngine, UnknownEventsEndAtOnceAndPostsOnUnknownObjectsAreDroppedBothReported)
{
  StartWithObjects();
  EXPECT_NE(Post(999, k_Object, k_AllKinds, recorder), 0u);
  Post(999, k_Object, k_AllKinds, recorder);
  Post(101, 12345, k_AllKinds, recorder);
  Frame(1.0);
  const auto received = recorder.All();
  // Only the two posts on the registered object call back. The unknown event, 999 or 0x3E7, is
  // reported once although it was posted twice.
  ASSERT_EQ(received.size(), 2u);
  for (const Received& r : received)
  {
    EXPECT_EQ(r.Kind, act_EndOfEvent);
    EXPECT_EQ(r.EventId, 999u);
    EXPECT_EQ(r.Time, 0.0);
  }
  const auto messages = ReportedMessages::Take();
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "0x000003E7"), 1u);
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "12345"), 1u);
}

TEST_F(AudioEngine, PauseStopsNotificationsAndResumeContinuesFromTheSamePosition)
{
  StartWithObjects();
  Post(100, k_Object, k_AllKinds, recorder);
  Frame(0.6);
  // Pause and resume come from another object, as the game's pause menu posts them.
  Audio::PostEvent(102, k_Other);
  Frame(5.0);
  EXPECT_EQ(recorder.All().size(), 3u);
  Audio::PostEvent(103, k_Other);
  Frame(3.0);
  // The music was at 0.6 s when it paused and goes on from there 5 s later.
  const auto received = recorder.All();
  ASSERT_EQ(received.size(), std::size(k_ThemeSequence));
  // The resume comes at 5.6 s with the music at 0.6 s, so the note at 1.0 s arrives at 6.0 s. The
  // three records from before the pause keep their times; the other seven are 5 s late.
  ExpectSequence(std::vector<Received>(received.begin() + 3, received.end()), k_ThemeSequence + 3,
                 std::size(k_ThemeSequence) - 3, 5.0);
}

TEST_F(AudioEngine, PlaylistReportsTheEndOfEachItem)
{
  StartWithObjects();
  Post(105, k_Object, k_AllKinds, recorder);
  Frame(2.0);
  // The last item and the whole post end at the same time, 0.25 + 0.5 = 0.75 s, and the item's end
  // must come first.
  const Expected expected[] = {
      {act_Marker, 0.1, "Hold", {}},
      {act_EndOfPlaylistItem, 0.25, "", {}},
      {act_EndOfPlaylistItem, 0.75, "", {}},
      {act_EndOfEvent, 0.75, "", {}},
  };
  ExpectSequence(recorder.All(), expected, std::size(expected), 0.0);
}

TEST_F(AudioEngine, ActionsConditionedOnAStateFollowSetState)
{
  StartWithObjects();
  Post(107, k_Object, act_Marker, recorder);
  Frame(1.0);
  EXPECT_EQ(recorder.Count(act_Marker), 0u);
  // The state change and the post share one frame, so this also checks that commands are carried
  // out in the order they were issued.
  Audio::PostEvent(106, k_Object);
  Post(107, k_Object, act_Marker, recorder);
  Frame(1.0);
  EXPECT_EQ(recorder.Count(act_Marker), 1u);
  Audio::SetState(50, 1);
  Post(107, k_Object, act_Marker, recorder);
  Frame(1.0);
  EXPECT_EQ(recorder.Count(act_Marker), 1u);
  // Unknown groups and states are reported and change nothing.
  Audio::SetState(50, 9);
  Audio::SetState(51, 1);
  Frame();
  const auto messages = ReportedMessages::Take();
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "state group 0x00000033"), 1u);
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "no state 0x00000009"), 1u);
}

TEST_F(AudioEngine, CommandsWaitForUpdate)
{
  StartWithObjects();
  Post(101, k_Object, k_AllKinds, recorder);
  // Moving the clock alone commits nothing. The Frame below commits first and moves the clock
  // afterwards, so the marker at 0.1 s is stamped 1.1 s.
  clock.Advance(1.0);
  EXPECT_TRUE(recorder.All().empty());
  Frame(1.0);
  const auto received = recorder.All();
  ASSERT_EQ(received.size(), 2u);
  // The post starts when it is committed, at 1.0 s.
  EXPECT_NEAR(received[0].Time, 1.1, 1e-9);
}

TEST_F(AudioEngine, UninitializeJoinsTheSoundThreadAndNoCallbackFollows)
{
  StartWithObjects();
  Post(108, k_Object, k_AllKinds, recorder);
  Frame(1.9);
  // The looping theme's first pass (six records) and the start of its second (two).
  const size_t delivered = recorder.All().size();
  ASSERT_EQ(delivered, 8u);
  // The second pass has its next note at 2.0 s, so a sound thread still running would add records
  // once the clock moves on.
  Audio::Uninitialize();
  // No thread waits on the clock any more; moving it does nothing.
  clock.Advance(10.0);
  EXPECT_EQ(recorder.All().size(), delivered);
  EXPECT_FALSE(Audio::IsInitialized());
  // After the shutdown a post returns 0, a registration fails, and Update can still be called.
  EXPECT_EQ(Post(108, k_Object, k_AllKinds, recorder), 0u);
  EXPECT_FALSE(Audio::RegisterGameObject(1));
  Audio::Update();

  // It starts again cleanly, with nothing left over from the first run.
  Start();
  Audio::RegisterGameObject(k_Object);
  Frame(10.0);
  EXPECT_EQ(recorder.All().size(), delivered);
}

TEST_F(AudioEngine, AMalformedBankIsReportedAndSkippedWhileTheOthersLoad)
{
  // The target "Nothing" is defined nowhere, which rejects the whole bank, its event 300 included.
  folder.Write("broken.json", R"({ "Events": [ { "Id": 300, "Actions": [ { "Type": "Play", "Target": "Nothing" } ] } ] })");
  folder.Write("other.json", R"({ "Sounds": [ { "Name": "Beep", "Duration": 0.1 } ],
                                  "Events": [ { "Id": 200, "Actions": [ { "Type": "Play", "Target": "Beep" } ] } ] })");
  folder.Write("notes.txt", "not a bank");
  folder.Write(".#game.json", "an editor's lock file");
  StartWithObjects();
  const auto messages = ReportedMessages::Take();
  EXPECT_EQ(ReportedMessages::CountContaining(messages, "broken.json"), 1u);
  // One message in total: the text file and the dot file are passed over without a report, even
  // though the latter ends in .json.
  EXPECT_EQ(messages.size(), 1u);
  Post(200, k_Object, act_EndOfEvent, recorder);
  Post(300, k_Object, act_EndOfEvent, recorder);
  Post(101, k_Object, act_EndOfEvent, recorder);
  // After 0.05 s neither the beep of 0.1 s nor the sound of 0.25 s is over, so the one end so far
  // belongs to event 300.
  Frame(0.05);
  // The skipped bank's event is unknown and ends at once; the short sounds still play.
  EXPECT_EQ(recorder.Count(act_EndOfEvent), 1u);
  EXPECT_EQ(recorder.All()[0].EventId, 300u);
  Frame(1.0);
  EXPECT_EQ(recorder.Count(act_EndOfEvent), 3u);
  EXPECT_EQ(ReportedMessages::CountContaining(ReportedMessages::Take(), "0x0000012C"), 1u);
}

TEST_F(AudioEngine, LoadBankReplacesABankWhilePlayingSoundsGoOn)
{
  StartWithObjects();
  Post(108, k_Object, act_EndOfEvent, recorder);
  Frame(0.5);
  folder.Write("game.json", R"({ "Sounds": [ { "Name": "Short", "Duration": 2.0 } ],
                                 "Events": [ { "Id": 101, "Actions": [ { "Type": "Play", "Target": "Short" } ] },
                                             { "Id": 104, "Actions": [ { "Type": "Stop" } ] } ] })");
  // Loading a file of the same name replaces its events and sounds at once: the next post of 101
  // gets the new "Short" of 2 s, where the old one would have ended after 0.25 s. The music
  // already playing keeps going.
  ASSERT_TRUE(Audio::LoadBank(folder.Path + "game.json"));
  Recorder second;
  Post(101, k_Object, act_EndOfEvent, second);
  Frame(1.0);
  EXPECT_TRUE(second.All().empty());  // the new Short lasts 2 s
  Audio::PostEvent(104, k_Object);    // stops everything, the old bank's music too
  Frame();
  EXPECT_EQ(recorder.Count(act_EndOfEvent), 1u);
  EXPECT_EQ(second.Count(act_EndOfEvent), 1u);
  EXPECT_FALSE(Audio::LoadBank(folder.Path + "missing.json"));
}

TEST_F(AudioEngine, SeveralThreadsPostWhileTheMainThreadCommitsAndTheSoundThreadDelivers)
{
  StartWithObjects();
  constexpr int k_Threads = 3;
  constexpr int k_Posts = 100;
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < k_Threads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < k_Posts; ++i)
        Post(101, k_Object, act_EndOfEvent | act_Marker, recorder);
      finished.fetch_add(1);
    });
  // The main thread keeps committing until the last poster is done, so commits overlap with posts.
  // The final frame of 1 s commits what is left and gives each 0.25 s sound time to end, for 3 *
  // 100 = 300 markers and as many ends.
  while (finished.load() < k_Threads)
    Frame(0.05);
  for (std::thread& thread : threads)
    thread.join();
  Frame(1.0);
  EXPECT_EQ(recorder.Count(act_EndOfEvent), size_t(k_Threads * k_Posts));
  EXPECT_EQ(recorder.Count(act_Marker), size_t(k_Threads * k_Posts));
}

TEST_F(AudioEngine, GameObjectNumbersWrapLikeAny32BitId)
{
  Start();
  Audio::RegisterGameObject(0xFFFFFFFF);
  Post(102, 0xFFFFFFFF, act_EndOfEvent, recorder);
  Frame();
  const auto received = recorder.All();
  ASSERT_EQ(received.size(), 1u);
  // 0xFFFFFFFF + 2 wraps around to 1 in 32 bits.
  EXPECT_EQ(received[0].GameObject, 1u);
}

namespace
{
  // A device stand-in that counts what it is given.
  class CountingSink : public IAudioSink
  {
  public:
    bool WantsSamples() const override { return true; }
    uint32_t SampleRate() const override { return 48000; }
    void Write(const float* frames, size_t frameCount) override
    {
      // Frames are interleaved stereo, so frameCount frames hold twice as many floats.
      for (size_t i = 0; i < frameCount * 2; ++i)
        Loudest = std::max(Loudest, std::abs(frames[i]));
      Frames += frameCount;
    }
    size_t Frames = 0;  // written on the sound thread, read after the clock's hand-shake
    float Loudest = 0.0f;
  };
}

TEST_F(AudioEngine, ASinkThatWantsSamplesGetsEveryFrameOfTheTimeThatPassed)
{
  CountingSink sink;
  AudioSettings settings;
  settings.BankFolder = folder.Path;
  settings.Clock = &clock;
  settings.Sink = &sink;
  ASSERT_TRUE(Audio::Initialize(settings));
  for (int i = 0; i < 10; ++i)
    Frame(0.0333);
  // Each pass of 0.0333 s is worth 1598.4 frames. Rounding every pass by itself would give 10 *
  // 1598 = 15980, whereas the total must be 15984, so the fraction has to carry over. Nothing was
  // posted, yet the silence is written too.
  EXPECT_EQ(sink.Frames, size_t(std::llround(0.333 * 48000)));
  EXPECT_EQ(sink.Loudest, 0.0f);
}

TEST_F(AudioEngine, TheSteadyClockStartsAndStopsWithTheDefaultSettingsOfTheHost)
{
  AudioSettings settings;
  settings.BankFolder = folder.Path;
  // Taken before the library starts, so the elapsed time is an upper bound for every time stamp.
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(Audio::Initialize(settings));
  // A second start while the library is running is refused.
  EXPECT_FALSE(Audio::Initialize(settings));
  Audio::RegisterGameObject(k_Object);
  Post(108, k_Object, k_AllKinds, recorder);
  Audio::Update();
  Audio::Uninitialize();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_FALSE(Audio::IsInitialized());

  // Whatever arrived is the looping theme from its start, none of it later than the time that passed.
  const std::vector<Received> received = recorder.All();
  for (size_t i = 0; i < received.size(); ++i)
  {
    SCOPED_TRACE(i);
    // How many records arrive depends on the speed of the host. The first six entries of the table
    // are one full pass of "Forever", repeated every 1.5 s: record 7 is entry 1 in pass 1,
    // expected at 1.5 s.
    const Expected& expected = k_ThemeSequence[i % 6];
    EXPECT_EQ(received[i].Kind, expected.Kind);
    EXPECT_EQ(received[i].Label, expected.Label);
    EXPECT_NEAR(received[i].Time, expected.Time + 1.5 * double(i / 6), 1e-9);
    EXPECT_LE(received[i].Time, elapsed);
  }
  // Joined: a commit wakes nobody.
  Audio::Update();
  EXPECT_EQ(recorder.All().size(), received.size());
}
