// The shipped sound effects as a player hears them: every sound a bank names
// plays samples of the length the game's timings were made for, keeps its
// markers, and stays within 6 dB of the music's peaks without clipping.

#include "MusicLevels.h"

#include "Audio/SoundBank.h"
#include "Audio/WaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Vireo::Test;

namespace
{
// Checks the effects' wave files and the banks' timelines against one table, then measures their
// loudness against the music. The suite loads the banks once and shares them: timelines that are
// not music go into a map by name, and the music named Soundtrack is kept apart. The map and the
// music pointer point into the banks, which therefore have to stay loaded until the last test is
// done. The first test reads both the files and the map; the second renders the music and measures
// the files alone.
constexpr const char* k_BankFolder = "resources/sounds/";

// One row checks two things, as Name is both the wave file's name without its extension and the
// name of the timeline in a bank.
struct ExpectedSound
{
    const char* Name;
    double Duration;  // s
    std::vector<std::pair<const char*, double>> Markers;
};

// The lengths and markers the game waits on: a turret's shot state lasts its
// sound, a sentry's shield and blast and the player's hold come at the markers.
const std::vector<ExpectedSound> k_Sounds{
    {"PlayerDive", 0.4, {}},
    {"PlayerDraw", 1.5, {{"Hold", 0.5}}},
    {"PlayerRecall", 0.5, {}},
    {"PlayerCatch", 0.3, {}},
    {"PlayerFootstep1", 0.1, {}},
    {"PlayerFootstep2", 0.1, {}},
    {"PlayerFootstep3", 0.1, {}},
    {"PlayerFootstep4", 0.1, {}},
    {"PlayerDrawHold", 1.0, {}},
    {"PlayerFire", 0.4, {}},
    {"UnitDeath", 0.6, {}},
    {"SpiderBotAwaken", 1.0, {}},
    {"TurretFire", 1.0, {{"Fire", 0.4}}},
    {"SentryAwaken", 1.5, {}},
    {"SentryShieldCharge", 1.0, {{"Shield_Hit", 0.8}}},
    {"SentryProximityAttack", 2.0, {{"Proximity_Attack", 1.5}}},
    {"SentryTakeDamage", 0.5, {}},
    {"PauseSting", 0.35, {}},
    {"MenuHover", 0.08, {}},
    {"MenuClick", 0.15, {}},
    {"SpiderBotSpawn", 0.4, {}},
    {"SentrySpawn", 0.5, {}},
    {"TurretSpawn", 0.5, {}},
    {"VisualizerNote1", 0.25, {}},
    {"VisualizerNote2", 0.25, {}},
    {"VisualizerNote3", 0.25, {}},
    {"VisualizerNote4", 0.25, {}},
};

class ShippedEffects : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        for (const std::string& file : SoundBank::ListBankFiles(k_BankFolder, error))
        {
            std::string bankError;
            std::shared_ptr<const SoundBank> bank = SoundBank::Load(file, bankError);
            ASSERT_NE(bank, nullptr) << file << ": " << bankError;
            s_Banks.push_back(bank);
            for (const SoundBank::Timeline& timeline : bank->Timelines)
            {
                // Effects are keyed by name alone, so a name repeated in a later bank replaces the
                // earlier timeline.
                if (!timeline.IsMusic)
                    s_Effects[timeline.Name] = &timeline;
                else if (timeline.Name == "Soundtrack")
                    s_Soundtrack = &timeline;
            }
        }
        ASSERT_TRUE(error.empty()) << error;
    }
    static void TearDownTestSuite()
    {
        // The map's pointers go before the banks that own the timelines they point to.
        s_Effects.clear();
        s_Banks.clear();
        s_Soundtrack = nullptr;
    }

    static std::vector<std::shared_ptr<const SoundBank>> s_Banks;
    static std::map<std::string, const SoundBank::Timeline*> s_Effects;
    static const SoundBank::Timeline* s_Soundtrack;
};
std::vector<std::shared_ptr<const SoundBank>> ShippedEffects::s_Banks;
std::map<std::string, const SoundBank::Timeline*> ShippedEffects::s_Effects;
const SoundBank::Timeline* ShippedEffects::s_Soundtrack = nullptr;

TEST_F(ShippedEffects, EverySoundPlaysMonoSamplesOfItsLengthWithItsMarkers)
{
    for (const ExpectedSound& expected : k_Sounds)
    {
        SCOPED_TRACE(expected.Name);
        const std::string path = std::string(k_BankFolder) + "effects/" + expected.Name + ".wav";
        WaveFile wave;
        std::string error;
        ASSERT_TRUE(wave.Load(path, error)) << error;
        EXPECT_EQ(wave.SampleRate, 48000u);
        EXPECT_EQ(wave.Channels, 1u);
        // Half a sample at 48 kHz, about 10.4 microseconds, so the frame count has to match
        // exactly: 0.35 s is 16800 frames, and one frame more is 20.8 microseconds off.
        EXPECT_NEAR(wave.Duration, expected.Duration, 0.5 / 48000.0);
    }
    // Every sound entry of a bank has samples.
    for (const auto& entry : s_Effects)
    {
        const std::string& name = entry.first;
        const SoundBank::Timeline* timeline = entry.second;
        SCOPED_TRACE(name);
        // Asserted rather than expected, as the next line reads through the pointer.
        ASSERT_NE(timeline->Samples, nullptr) << "a sound without samples is silent";
        EXPECT_GT(timeline->Samples->FrameCount(), 0u);
        const auto expected = std::find_if(k_Sounds.begin(), k_Sounds.end(),
                                           [&](const ExpectedSound& e) { return name == e.Name; });
        ASSERT_NE(expected, k_Sounds.end()) << "a sound the table does not know";
        EXPECT_NEAR(timeline->Duration, expected->Duration, 0.5 / 48000.0);
        std::vector<std::pair<std::string, double>> markers;
        for (const SoundBank::Item& item : timeline->Items)
        {
            if (item.Kind == SoundBank::sik_Marker)
                markers.emplace_back(item.Label, item.Time);
        }
        // The counts have to agree before the loop indexes both lists with one counter. Markers
        // are compared by position, so a table row lists them in the timeline's order.
        ASSERT_EQ(markers.size(), expected->Markers.size());
        for (std::size_t i = 0; i < markers.size(); ++i)
        {
            EXPECT_EQ(markers[i].first, expected->Markers[i].first);
            EXPECT_NEAR(markers[i].second, expected->Markers[i].second, 1e-9);
        }
    }
    // Each timeline was found in the table above, and names in the map are unique, so equal counts
    // also mean that no row lacks a timeline in the banks.
    EXPECT_EQ(s_Effects.size(), k_Sounds.size());
}

TEST_F(ShippedEffects, NoEffectStandsMoreThanSixDecibelsAboveTheMusicsPeakOrClips)
{
    ASSERT_NE(s_Soundtrack, nullptr);
    if (GameSoundFont().empty())
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    std::string error;
    // The intro and the first pass of the loop.
    const std::vector<float> music = RenderMusic(*s_Soundtrack, 40.0, error);
    ASSERT_FALSE(music.empty()) << error;
    const double musicPeak = Decibels(Peak(music));
    EXPECT_GT(musicPeak, -30.0) << "the music itself is barely heard";
    for (const ExpectedSound& expected : k_Sounds)
    {
        SCOPED_TRACE(expected.Name);
        WaveFile wave;
        WaveSamples samples;
        ASSERT_TRUE(wave.LoadSamples(std::string(k_BankFolder) + "effects/" + expected.Name + ".wav", samples, error))
            << error;
        const double peak = Peak(samples.Frames);
        // Six decibels is about twice the amplitude: with music peaking at -12 dBFS an effect may
        // reach -6 dBFS, about half of full scale.
        EXPECT_LE(Decibels(peak), musicPeak + 6.0) << "music peaks at " << musicPeak << " dBFS";
        // This limit is a plain amplitude and holds however loud the music is.
        EXPECT_LT(peak, 0.99) << "clips";
        // Heard at all: no effect is only a click or a hush far under the music.
        EXPECT_GT(Decibels(Rms(samples.Frames, 0, samples.Frames.size())), musicPeak - 40.0);
    }
}
}
