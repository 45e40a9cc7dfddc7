// Scenario: the game opens on its shipped opening sequence at 1/64 s. The
// studio's logo fades in with the music, the team's replaces it at
// 2 s, one letter of the title comes with each note from 2.5 s until
// "BRIGHTVALE" stands, the logo is gone from 7.5 s, and the frame after the
// music's last marker (9 s) the title screen is the current scene.

#include "GameHarness.h"
#include "TitleSequenceWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Vireo;
using namespace Vireo::Test;

constexpr double k_Dt = 1.0 / 64.0;
constexpr std::uint32_t k_PlayMusic = 0x2BB342DAu;
constexpr unsigned k_Lag = 4;

TEST(TitleSequenceScenario, TheOpeningSpellsTheTitleToItsMusicAndHandsOverToTheTitleScreen)
{
    HarnessOptions options;
    options.FrameTime = k_Dt;
    GameHarness game(options);
    ASSERT_TRUE(game.IsStarted());
    EXPECT_TRUE(GameHarness::GetEntity("TitleSequence", "Sequence").IsValid());
    std::vector<SequenceSample> samples;
    // The first scene's entities join the systems at the end of the first frame.
    game.SetProbe([&](unsigned frame) {
        if (frame > 1)
            samples.push_back(LookAtSequence(frame));
    });

    unsigned posted = 0;
    // The frames (from the music's post) at which the read-back frames are kept.
    const std::vector<std::pair<double, const char*>> shots = {
        {1.6, "StudioLogo"}, {4.2, "TeamAndFourLetters"}, {7.3, "WholeTitle"}, {8.0, "TitleAlone"}};
    std::size_t shot = 0;
    while (game.GetFrame() < 12.0 / k_Dt && (samples.empty() || samples.back().present))
    {
        game.RunFrame();
        for (const auto& post : game.GetSound().GetPosts())
        {
            if (posted == 0 && post.Call.EventId == k_PlayMusic)
                posted = post.Frame;
        }
        if (posted != 0 && shot < shots.size() && game.GetFrame() == posted + unsigned(shots[shot].first / k_Dt))
        {
            EXPECT_FALSE(game.SaveFrame(shots[shot].second).empty());
            ++shot;
        }
    }
    ASSERT_NE(posted, 0u);
    game.RunFrames(2);
    EXPECT_FALSE(game.SaveFrame("TitleScreen").empty());
    game.SetProbe(nullptr);
    auto due = [&](double seconds) { return posted + unsigned(seconds / k_Dt); };

    // Ten letters, one on each note, 0.5 s apart from 2.5 s.
    const std::vector<unsigned> ons = NoteOns(samples);
    ASSERT_EQ(ons.size(), 10u);
    const std::string title = "BRIGHTVALE";
    for (std::size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_GE(ons[i], due(2.5 + 0.5 * double(i))) << i;
        EXPECT_LE(ons[i], due(2.5 + 0.5 * double(i)) + k_Lag) << i;
        const auto at = std::find_if(samples.begin(), samples.end(),
                                     [&](const SequenceSample& s) { return s.frame == ons[i]; });
        ASSERT_NE(at, samples.end());
        EXPECT_EQ(at->text, title.substr(0, i + 1) + "\n") << i;
        if (at != samples.begin())
        {
            const std::string before = i == 0 ? std::string() : title.substr(0, i) + "\n";
            EXPECT_EQ((at - 1)->text, before) << i;
        }
    }

    const unsigned swapped = MarkerFrame(samples, "Switch 1");
    const unsigned hidden = MarkerFrame(samples, "Switch 2");
    const unsigned ended = MarkerFrame(samples, "Glitch");
    for (const auto& [frame, seconds] : {std::pair{swapped, 2.0}, {hidden, 7.5}, {ended, 9.0}})
    {
        EXPECT_GE(frame, due(seconds)) << seconds;
        EXPECT_LE(frame, due(seconds) + k_Lag) << seconds;
    }
    float brightest = 0.0f;
    for (const SequenceSample& s : samples)
    {
        SCOPED_TRACE(s.frame);
        if (s.frame > ended)
        {
            EXPECT_FALSE(s.present);
            EXPECT_TRUE(s.titleScreen);
            EXPECT_EQ(s.scene, "resources//scenes//TitleScreen.scene");
            continue;
        }
        ASSERT_TRUE(s.present);
        EXPECT_EQ(s.scene, ".//resources//scenes//WaveCompositionTest.scene");
        EXPECT_EQ(s.firstLogo, s.frame < swapped);
        EXPECT_EQ(s.secondLogo, s.frame >= swapped);
        if (s.frame >= hidden)
        {
            EXPECT_EQ(s.opacity, 0.0f);
        }
        else
        {
            EXPECT_EQ(s.opacity, s.level);
            brightest = std::max(brightest, s.opacity);
        }
    }
    // The logo was fully shown, and the title stood whole when the music ended.
    EXPECT_EQ(brightest, 1.0f);
    const auto last = std::find_if(samples.begin(), samples.end(),
                                   [&](const SequenceSample& s) { return s.frame == ended; });
    ASSERT_NE(last, samples.end());
    EXPECT_EQ(last->text, "BRIGHTVALE\n");
}
}
