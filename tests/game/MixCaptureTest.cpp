// The harness's capture of the mix: every frame the sound clock plays, at the
// level a known tone reaches the output with.

#include "GameHarness.h"
#include "ToneBank.h"

#include "Audio/Audio.h"
#include "Audio/WaveFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using Vireo::Test::GameHarness;
using Vireo::Test::HarnessOptions;
using Vireo::Test::MixCapture;

namespace
{
constexpr double k_ToneAmplitude = 0.5;
constexpr double k_ToneSeconds = 0.5;

TEST(MixCapture, HoldsEveryFrameOfTheSoundClockAtTheLevelItWasMixedAt)
{
    HarnessOptions options;
    options.Width = 320;
    options.Height = 180;
    options.CaptureMix = true;
    // The opening's music would sound under the tone.
    options.MuteMusic = true;
    GameHarness game(options);
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(Audio::LoadBank(Vireo::Test::WriteToneBank("MixCapture/ToneBank", k_ToneAmplitude, k_ToneSeconds)));
    // Object 0 is heard unplaced: the tone reaches both channels at its own level.
    ASSERT_TRUE(Audio::RegisterGameObject(0));
    game.RunFrames(60);
    const double start = game.GetSoundClock().Now();
    ASSERT_NE(Audio::PostEvent(Vireo::Test::k_ToneEvent, 0), 0u);
    game.RunFrames(60);
    const MixCapture& mix = game.GetMix();
    // Every frame up to the clock's time, to the nearest frame.
    EXPECT_NEAR(mix.GetSeconds(), game.GetSoundClock().Now(), 0.5 / 48000.0);
    EXPECT_NEAR(mix.GetSeconds(), 2.0, 0.5 / 48000.0);

    // A sine of amplitude A: RMS A / sqrt(2), -9.03 dBFS for 0.5; its peak -6.02 dBFS.
    const double toneRms = 20.0 * std::log10(k_ToneAmplitude / std::sqrt(2.0));
    const double before = mix.RmsDbfs(start - 0.4, start);
    ASSERT_LT(before, toneRms - 20.0) << "the first scene is too loud to measure the tone on";
    EXPECT_NEAR(mix.RmsDbfs(start + 0.05, start + 0.45), toneRms, 0.1);
    EXPECT_NEAR(mix.RmsDbfs(start + 0.05, start + 0.45, MixCapture::mc_Left), toneRms, 0.1);
    EXPECT_NEAR(mix.RmsDbfs(start + 0.05, start + 0.45, MixCapture::mc_Right), toneRms, 0.1);
    EXPECT_NEAR(mix.PeakDbfs(start, start + k_ToneSeconds), 20.0 * std::log10(k_ToneAmplitude), 0.05);
    EXPECT_LT(mix.RmsDbfs(start + 0.55, start + 0.95), toneRms - 20.0);
    EXPECT_EQ(mix.CountClipped(0.0, 2.0), 0u);
    // Windows of 0.1 s: the tone begins on the clock time the post was handed over at.
    const std::vector<double> windows = mix.WindowRmsDbfs(start - 0.1, start + 0.6, 0.1);
    ASSERT_EQ(windows.size(), 7u);
    EXPECT_LT(windows[0], toneRms - 20.0);
    for (int i = 1; i <= 5; ++i)
        EXPECT_NEAR(windows[size_t(i)], toneRms, 0.1) << "window " << i;
    EXPECT_LT(windows[6], toneRms - 20.0);
    // Past the capture there is nothing to measure.
    EXPECT_EQ(mix.RmsDbfs(2.0, 3.0), MixCapture::k_Silence);
    EXPECT_EQ(mix.GetFrames(start, start + 0.25).size(), 2u * 12000u);

    const std::string path = mix.SaveWave("Tone");
    EXPECT_EQ(path, "test-output/game/MixCapture/Tone.wav");
    WaveFile saved;
    std::string error;
    ASSERT_TRUE(saved.Load(path, error)) << error;
    EXPECT_EQ(saved.Channels, 2u);
    EXPECT_EQ(saved.SampleRate, 48000u);
    EXPECT_EQ(saved.FrameCount, 96000u);
}

TEST(MixCapture, NothingIsMixedUnlessAskedFor)
{
    HarnessOptions options;
    options.Width = 320;
    options.Height = 180;
    GameHarness game(options);
    ASSERT_TRUE(game.IsStarted());
    game.RunFrames(30);
    EXPECT_EQ(game.GetMix().GetSeconds(), 0.0);
    EXPECT_EQ(game.GetMix().RmsDbfs(0.0, 0.5), MixCapture::k_Silence);
}
}
