// The device sink's ring and SDL's dummy sound device.
#include "Audio/Audio.h"
#include "Audio/SdlAudioSink.h"

#include "AudioTestSupport.h"
#include "MidiWriter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
  const size_t k_Cushion = size_t(SdlAudioSink::k_Ahead * SdlAudioSink::k_SampleRate);

  std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames * 2, value); }
}

// The first write puts the cushion of silence ahead; a pull that finds too
// little plays what there is, then silence, and counts one underrun.
TEST(SdlAudioSinkRing, AShortRingPlaysSilenceAndCountsAnUnderrun)
{
  SdlAudioSink sink;
  std::vector<float> out(2 * 4000, 7.0f);
  sink.Fill(out.data(), 100);
  EXPECT_EQ(sink.Underruns(), 0u) << "nothing was written yet: the device has not started";
  EXPECT_EQ(out[0], 0.0f);

  const std::vector<float> tone = Constant(k_Cushion, 0.5f);
  sink.Write(tone.data(), 100);
  out.assign(out.size(), 7.0f);
  sink.Fill(out.data(), k_Cushion + 300);
  for (size_t k = 0; k < k_Cushion; ++k)
    ASSERT_EQ(out[2 * k], 0.0f) << k;
  for (size_t k = k_Cushion; k < k_Cushion + 100; ++k)
    ASSERT_EQ(out[2 * k + 1], 0.5f) << k;
  for (size_t k = k_Cushion + 100; k < k_Cushion + 300; ++k)
    ASSERT_EQ(out[2 * k], 0.0f) << k;
  EXPECT_EQ(sink.Underruns(), 1u);
  EXPECT_EQ(sink.FramesPlayed(), k_Cushion + 100);

  // Writing goes on as before.
  sink.Write(tone.data(), k_Cushion);
  sink.Fill(out.data(), 1000);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(sink.Underruns(), 1u);
}

// A writer and a puller at once: every frame arrives once, in order.
TEST(SdlAudioSinkRing, FramesCrossThreadsInOrder)
{
  SdlAudioSink sink;
  constexpr size_t k_Frames = 200000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::vector<float> block(2 * 240);
    for (size_t next = 1; next <= k_Frames;)
    {
      // Kept below the ring's high mark, so that no frame is dropped for drift.
      if (sink.FramesPlayed() + k_Cushion / 2 < next)
      {
        std::this_thread::yield();
        continue;
      }
      for (size_t i = 0; i < 240; ++i)
        block[2 * i] = block[2 * i + 1] = float(next + i);
      sink.Write(block.data(), 240);
      next += 240;
    }
    done = true;
  });
  std::vector<float> out(2 * 512);
  float last = 0.0f;
  size_t seen = 0;
  bool ordered = true;
  while (!done || seen < k_Frames - 1000)
  {
    sink.Fill(out.data(), 512);
    for (size_t i = 0; i < 512; ++i)
      if (out[2 * i] != 0.0f)
      {
        // A frame may come twice: the ring repeats one when it runs low.
        const bool next = out[2 * i] == last + 1.0f || out[2 * i] == last;
        ordered = ordered && next && out[2 * i] == out[2 * i + 1];
        last = out[2 * i];
        ++seen;
      }
    if (done && sink.FramesPlayed() >= k_Cushion + k_Frames - 1000)
      break;
  }
  writer.join();
  EXPECT_TRUE(ordered);
  EXPECT_GT(seen, k_Frames / 2);
}

class SdlDummyDevice : public ::testing::Test
{
protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override
  {
    Audio::Uninitialize();
    Audio::SetMessageHook(nullptr);
    ReportedMessages::Take();
  }
  TempFolder folder;
};

// Sixteen channels of chords for five seconds on the real clock.
TEST_F(SdlDummyDevice, PlaysFiveSecondsOfMusicWithoutAnUnderrun)
{
  using namespace Vireo::AssetGenerator;
  MidiPiece piece;
  piece.ticksPerQuarter = 96;
  MidiTrack track;
  for (uint8_t channel = 0; channel < 16; ++channel)
  {
    track.programs.push_back({0, channel, uint8_t(channel * 8)});
    for (uint32_t beat = 0; beat < 10; ++beat)
      track.notes.push_back({beat * 96, 90, channel, uint8_t(48 + channel + (beat % 4) * 3), 90});
  }
  piece.tracks = {track};
  piece.endTick = 960;
  std::string bytes, error;
  ASSERT_TRUE(WriteMidi(piece, bytes, error)) << error;
  folder.Write("piece.mid", bytes);
  folder.Write("bank.json", R"({ "Music": [ { "Name": "Piece", "Midi": "piece.mid" } ],
    "Events": [ { "Id": 1, "Actions": [ { "Type": "Play", "Target": "Piece" } ] } ] })");

  SdlAudioSink sink;
  ASSERT_TRUE(sink.Open(error)) << error;
  Audio::SetMessageHook(&ReportedMessages::Hook);
  AudioSettings settings;
  settings.BankFolder = folder.Path;
  settings.Sink = &sink;
  ASSERT_TRUE(Audio::Initialize(settings));
  Audio::RegisterGameObject(0);
  Audio::PostEvent(1, 0);
  // The device starts with the sound thread's first samples, once the banks are loaded.
  for (const auto begin = std::chrono::steady_clock::now();
       sink.FramesPlayed() == 0 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(10);)
  {
    Audio::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
  {
    Audio::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  Audio::Uninitialize();
  sink.Close();
  EXPECT_EQ(sink.Underruns(), 0u) << sink.FramesPlayed();
  EXPECT_GT(sink.FramesPlayed(), uint64_t(4.5 * SdlAudioSink::k_SampleRate));
  EXPECT_TRUE(ReportedMessages::Take().empty());
}

// The sound thread stalled (nothing written for 0.3 s): the device plays
// silence and counts, and picks up again when writing resumes.
TEST_F(SdlDummyDevice, AStalledWriterGivesUnderrunsNotACrash)
{
  SdlAudioSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(error)) << error;
  const std::vector<float> tone = Constant(4800, 0.25f);
  sink.Write(tone.data(), 4800);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const uint64_t underruns = sink.Underruns();
  EXPECT_GT(underruns, 0u);
  const uint64_t played = sink.FramesPlayed();
  EXPECT_EQ(played, k_Cushion + 4800);
  sink.Write(tone.data(), 4800);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // One frame more: the empty ring repeats a frame to climb back to its level.
  EXPECT_EQ(sink.FramesPlayed(), played + 4801);
  sink.Close();
}
