// Scenario: the game opens on its shipped opening sequence at 1/64 s. The
// studio's logo fades in with the music, the team's replaces it at
// 2 s, one letter of the title comes with each note from 2.5 s until
// "BRIGHTVALE" stands, the logo is gone from 7.5 s, and the frame after the
// music's last marker (9 s) the title screen is the current scene.

#include "GameHarness.h"
#include "TitleSequenceWatch.h"

#include "Util/Window.h"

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
// How a window reaches its size before the sequence's title is read back.
enum class Showing
{
    // Made at 1920 x 1080, then full screen on a 960 x 540 display: the size
    // settles while the window has no focus, and the focus comes afterwards.
    FullScreenAt960x540,
    WindowedAt960x540,
    At1920x1080,
};

// The share of the frame's width that "BRIGHTVALE" spans, 8 s into the
// music (the title whole, the logo gone), in the band of rows about its line.
double TitleShare(Showing showing)
{
    HarnessOptions options;
    // Notes of 0.2 s, 0.5 s apart: frames of 1/16 s see each one.
    options.FrameTime = 1.0 / 16.0;
    options.Width = showing == Showing::WindowedAt960x540 ? 960 : 1920;
    options.Height = showing == Showing::WindowedAt960x540 ? 540 : 1080;
    GameHarness game(options);
    EXPECT_TRUE(game.IsStarted());
    if (!game.IsStarted())
        return 0.0;
    if (showing == Showing::FullScreenAt960x540)
    {
        const Handle<Window> window = Window::GetActiveWindow();
        EXPECT_TRUE(window.IsValid());
        Window::SetFullScreen(true);
        Window::InjectFocus(window, false);
        Window::InjectResize(window, 960, 540);
        // The program's size observer answers the size event so.
        Rendering::GetRenderAPI()->ResourceAPI.ResizeRenderTargets(960, 540);
        game.RunFrame();
        Window::InjectFocus(window, true);
    }
    unsigned posted = 0;
    while (game.GetFrame() < 200 && (posted == 0 || game.GetFrame() < posted + 8 * 16))
    {
        game.RunFrame();
        for (const auto& post : game.GetSound().GetPosts())
            if (posted == 0 && post.Call.EventId == k_PlayMusic)
                posted = post.Frame;
    }
    EXPECT_NE(posted, 0u);
    const FrameImage image = game.ReadFrame();
    const unsigned expectedWidth = showing == Showing::At1920x1080 ? 1920 : 960;
    EXPECT_EQ(image.Width, expectedWidth);
    if (image.Width != expectedWidth)
        return 0.0;
    GameHarness::SaveImage(image, "Title" + std::to_string(int(showing)));
    // The text stands at 0.1 of the screen above the centre: row 0.4 of the height.
    unsigned first = image.Width, last = 0;
    for (unsigned y = image.Height / 4; y < image.Height * 11 / 20; ++y)
        for (unsigned x = 0; x < image.Width; ++x)
            if (image.Luminance(x, y) > 100.0)
            {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    EXPECT_LT(first, last) << "no title in the frame";
    return first < last ? double(last - first + 1) / double(image.Width) : 0.0;
}

TEST(TitleSequenceScenario, TheTitleSpansOneShareOfTheWidthFullScreenWindowedAndLarge)
{
    const double large = TitleShare(Showing::At1920x1080);
    const double windowed = TitleShare(Showing::WindowedAt960x540);
    const double fullScreen = TitleShare(Showing::FullScreenAt960x540);
    // It fits, with room at both edges.
    EXPECT_GT(large, 0.2);
    EXPECT_LT(large, 0.9);
    EXPECT_NEAR(windowed, large, 0.03) << "windowed at 960 x 540";
    EXPECT_NEAR(fullScreen, large, 0.03) << "full screen at 960 x 540";
}
}
