// What a player hears, read from the mix itself: on the shipped level with
// the music silent, a throw, a recall, a dive, a spider bot's death and a
// menu click each stand out of the sound before them; the opening's music
// holds sound from its first moment while its letters are spelt.

#include "GameHarness.h"
#include "MixCapture.h"

#include "Core/Core_Space.h"
#include "Game/C_Health.h"
#include "Util/Key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
constexpr std::uint32_t k_Fire = 0xB77690EFu, k_Recall = 0x53905484u, k_Dive = 0x79CDD303u,
                        k_UnitDeath = 0xD2A123E9u, k_Click = 0xFA8A6AF7u, k_TitleSequence = 0x2BB342DAu;
// How long before and after a post the levels are compared (s).
constexpr double k_Window = 0.3;
constexpr double k_StandsOut = 12.0;  // dB

class HeardInTheLevel : public ::testing::Test
{
protected:
    HeardInTheLevel() : game(Options()) {}

    static HarnessOptions Options()
    {
        HarnessOptions options;
        options.Width = 320;
        options.Height = 180;
        options.CaptureMix = true;
        options.MuteMusic = true;
        return options;
    }

    // Runs frames, keeping the sound clock at the end of each.
    void Run(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            game.RunFrame();
            clockAfter[game.GetFrame()] = game.GetSoundClock().Now();
        }
    }

    // The first frame after `since` that posted the event; 0 when none did.
    unsigned PostFrame(std::uint32_t id, unsigned since)
    {
        for (const auto& post : game.GetSound().GetPosts())
            if (post.Call.EventId == id && post.Frame > since)
                return post.Frame;
        return 0;
    }

    // Runs until the event is posted (at most `limit` frames); its frame, or 0.
    unsigned RunUntilPosted(std::uint32_t id, unsigned limit)
    {
        const unsigned since = game.GetFrame();
        for (unsigned i = 0; i < limit && PostFrame(id, since) == 0; ++i)
            Run(1);
        return PostFrame(id, since);
    }

    // The mix's RMS in the windows before and after the sound clock at the
    // start of the posting frame: the sound cannot begin earlier.
    void ExpectStandsOut(const char* what, unsigned frame)
    {
        SCOPED_TRACE(what);
        ASSERT_NE(frame, 0u) << "never posted";
        ASSERT_EQ(clockAfter.count(frame - 1), 1u);
        const double at = clockAfter[frame - 1];
        const MixCapture& mix = game.GetMix();
        const double before = mix.RmsDbfs(at - k_Window, at);
        const double after = mix.RmsDbfs(at, at + k_Window);
        EXPECT_GE(after - before, k_StandsOut) << "before " << before << " dBFS, after " << after << " dBFS";
        EXPECT_GT(after, -60.0) << "barely heard";
    }

    GameHarness game;
    std::map<unsigned, double> clockAfter;
};

Handle<Entity> LiveBot()
{
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    if (!space.IsValid())
        return {};
    for (const Handle<Entity>& entity : space->GetEntities())
        if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == "SpiderBot")
            return entity;
    return {};
}
}

TEST_F(HeardInTheLevel, AThrowARecallADiveADeathAndAMenuClickEachStandOutOfTheSoundBefore)
{
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    auto& input = game.GetInput();
    Run(90);

    // A full draw held a second, then let go: the throw.
    input.PressMouseButton(game.GetFrame() + 1, mb_Left);
    Run(60);
    input.ReleaseMouseButton(game.GetFrame() + 1, mb_Left);
    const unsigned thrown = RunUntilPosted(k_Fire, 10);
    Run(60);
    // A click while the orb is out calls it back.
    input.ClickMouseButton(game.GetFrame() + 1, mb_Left);
    const unsigned recalled = RunUntilPosted(k_Recall, 10);
    Run(120);
    // Right click: the dive.
    input.ClickMouseButton(game.GetFrame() + 1, mb_Right);
    const unsigned dived = RunUntilPosted(k_Dive, 10);
    Run(90);

    // The first spider bot of the waves, left to settle, then out of health.
    for (unsigned i = 0; i < 40 * 60 && !LiveBot().IsValid(); ++i)
        Run(1);
    const Handle<Entity> bot = LiveBot();
    ASSERT_TRUE(bot.IsValid()) << "no spider bot came";
    Run(120);
    ASSERT_FALSE(bot->IsRemoved()) << "the bot died before its health ran out";
    const Handle<CHealth> health = bot->GetComponent<CHealth>();
    ASSERT_TRUE(health.IsValid());
    health->Health = 0.0f;
    const unsigned died = RunUntilPosted(k_UnitDeath, 10);
    Run(90);

    // Escape pauses; Down moves to the next button, Return clicks it.
    input.TapKey(game.GetFrame() + 1, key_Escape);
    Run(60);
    input.TapKey(game.GetFrame() + 1, key_Down);
    Run(40);
    input.TapKey(game.GetFrame() + 1, key_Return);
    const unsigned clicked = RunUntilPosted(k_Click, 10);
    Run(30);

    ExpectStandsOut("the throw", thrown);
    ExpectStandsOut("the recall", recalled);
    ExpectStandsOut("the dive", dived);
    ExpectStandsOut("the spider bot's death", died);
    ExpectStandsOut("the menu click", clicked);
    EXPECT_EQ(game.GetMix().CountClipped(0.0, game.GetMix().GetSeconds()), 0u);
    EXPECT_FALSE(game.GetMix().SaveWave("PlayThrough").empty());
}

TEST(HeardInTheOpening, TheFirstEightSecondsHoldSoundWhileTheLettersAreSpelt)
{
    HarnessOptions options;
    options.Width = 320;
    options.Height = 180;
    options.CaptureMix = true;
    GameHarness game(options);
    ASSERT_TRUE(game.IsStarted());
    game.RunFrames(8 * 60 + 6);
    // The module opens on the sequence, whose music starts with it.
    unsigned started = 0;
    for (const auto& post : game.GetSound().GetPosts())
        if (post.Call.EventId == k_TitleSequence && started == 0)
            started = post.Frame;
    ASSERT_NE(started, 0u);
    ASSERT_LE(started, 3u);
    const double from = double(started) / 60.0;
    const MixCapture& mix = game.GetMix();
    const std::vector<double> levels = mix.WindowRmsDbfs(from, from + 8.0, 0.5);
    ASSERT_EQ(levels.size(), 16u);
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_GT(levels[i], -35.0) << "at " << 0.5 * double(i) << " s";
    EXPECT_EQ(mix.CountClipped(0.0, mix.GetSeconds()), 0u);
    EXPECT_FALSE(mix.SaveWave("Opening").empty());
}
