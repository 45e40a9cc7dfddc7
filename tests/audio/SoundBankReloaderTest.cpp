/*
 * Checks that banks in a watched folder are loaded again after their files change on disk. The
 * fixture writes two banks and a MIDI file to a temporary folder, starts audio, then starts the
 * reloader with its second argument false, so changes are picked up when a test polls. Each such
 * test changes files, polls, runs a frame, posts an event and compares the marker labels that come
 * back. The last two tests start the reloader without the fixture.
 */
#include "Tools/SoundBankReloader.h"

#include "AudioTestSupport.h"

#include <cstdio>

using namespace MidiBytes;

namespace
{
  // Only the label differs between two such banks, so the label heard on event 101 tells which
  // version is loaded.
  std::string BankWithMarker(const char* label)
  {
    return std::string(R"({ "Sounds": [ { "Name": "Short", "Duration": 0.25, "Markers": [ { "Time": 0.1, "Label": ")") +
           label + R"(" } ] } ], "Events": [ { "Id": 101, "Actions": [ { "Type": "Play", "Target": "Short" } ] } ] })";
  }

  Bytes MidiWithMarker(const char* label)
  {
    return File(0, 96, {Track({Text(0, 0x06, label), EndOfTrack(96)})});
  }

  class SoundBankReloading : public AudioSession
  {
  protected:
    void SetUp() override
    {
      folder.Write("game.json", BankWithMarker("Hold"));
      folder.Write("theme.mid", MidiWithMarker("Visualizer_Init"));
      folder.Write("music.json", R"({ "Music": [ { "Name": "Theme", "Midi": "theme.mid" } ],
                                      "Events": [ { "Id": 100, "Actions": [ { "Type": "Play", "Target": "Theme" } ] } ] })");
      Start();
      Audio::RegisterGameObject(1);
      Frame();
      ASSERT_TRUE(SoundBankReloader::Initialize(folder.Path.c_str(), false));
    }

    void TearDown() override
    {
      // The reloader stops first, while the audio session it loads banks into is still up.
      SoundBankReloader::Uninitialize();
      AudioSession::TearDown();
    }

    // Posts the event and returns the labels of the markers it plays.
    std::vector<std::string> Markers(uint32_t eventId)
    {
      Recorder recorder;
      // The recorder is local, so the one-second frame below must outlast what was posted: the
      // longest item here, the MIDI theme, runs 0.5 s (96 ticks at 96 a quarter note, default
      // tempo).
      Post(eventId, 1, act_Marker | act_EndOfEvent, recorder);
      Frame(1.0);
      std::vector<std::string> labels;
      for (const Received& r : recorder.All())
        if (r.Kind == act_Marker)
          labels.push_back(r.Label);
      return labels;
    }

    void PollAndCommit()
    {
      SoundBankReloader::Poll();
      Frame();
    }
  };
}

TEST_F(SoundBankReloading, AWrittenBankIsLoadedAgain)
{
  EXPECT_EQ(Markers(101), std::vector<std::string>{"Hold"});
  folder.Write("game.json", BankWithMarker("Fire"));
  PollAndCommit();
  EXPECT_EQ(Markers(101), std::vector<std::string>{"Fire"});
  // The bank replaced the old one under the same path: no clash was reported.
  EXPECT_EQ(ReportedMessages::CountContaining(ReportedMessages::Take(), "already defined"), 0u);
}

TEST_F(SoundBankReloading, ABankMovedInIsLoadedAndADeletedOneUnloaded)
{
  folder.Write("new.tmp", R"({ "Sounds": [ { "Name": "Beep", "Duration": 0.1, "Markers": [ { "Time": 0, "Label": "B" } ] } ],
                               "Events": [ { "Id": 200, "Actions": [ { "Type": "Play", "Target": "Beep" } ] } ] })");
  // The rename makes the bank appear complete under its final name, and one poll has to handle
  // both this arrival and the removal below.
  ASSERT_EQ(std::rename((folder.Path + "new.tmp").c_str(), (folder.Path + "extra.json").c_str()), 0);
  std::remove((folder.Path + "game.json").c_str());
  PollAndCommit();
  EXPECT_EQ(Markers(200), std::vector<std::string>{"B"});
  EXPECT_TRUE(Markers(101).empty());
}

TEST_F(SoundBankReloading, AChangedMidiFileReloadsTheBanksThatMayNameIt)
{
  EXPECT_EQ(Markers(100), std::vector<std::string>{"Visualizer_Init"});
  folder.Write("theme.mid", MidiWithMarker("Hold"));
  PollAndCommit();
  EXPECT_EQ(Markers(100), std::vector<std::string>{"Hold"});
}

TEST_F(SoundBankReloading, AMalformedRewriteIsReportedAndTheLoadedBankStays)
{
  folder.Write("game.json", "{ \"Events\": [ ");
  PollAndCommit();
  EXPECT_EQ(ReportedMessages::CountContaining(ReportedMessages::Take(), "game.json"), 1u);
  EXPECT_EQ(Markers(101), std::vector<std::string>{"Hold"});
}

TEST(SoundBankReloader, RefusesAFolderItCannotWatchAndASecondStart)
{
  EXPECT_FALSE(SoundBankReloader::Initialize("/nonexistent/vireo/sounds/", false));
  TempFolder folder;
  ASSERT_TRUE(SoundBankReloader::Initialize(folder.Path.c_str()));
  EXPECT_FALSE(SoundBankReloader::Initialize(folder.Path.c_str()));
  SoundBankReloader::Uninitialize();
  SoundBankReloader::Poll();  // harmless once stopped
}

// exit() while the reloader polls on its thread (as Xlib's handler of a lost
// display does) ends the process with that status, not in terminate().
TEST(SoundBankReloaderDeathTest, ExitWhileItsThreadPollsEndsWithTheExitStatus)
{
  // The threadsafe style starts the test program afresh for the child process. Status 4 marks a
  // reloader that did not start, so it cannot pass for the expected 3.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  EXPECT_EXIT(
      {
        if (SoundBankReloader::Initialize(folder.Path.c_str()))
          std::exit(3);
        std::exit(4);
      },
      ::testing::ExitedWithCode(3), "");
}
