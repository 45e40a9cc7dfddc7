// The focus sounds: which of the four focus and pause events each frame asks
// for, as the window loses and regains the focus.

#include "GameHarness.h"

#include "Audio/Audio.h"
#include "Core/Core_Core.h"
#include "Util/Key.h"
#include "Util/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
constexpr std::uint32_t k_Lost = 0xB8E93B8E;
constexpr std::uint32_t k_PauseAll = 0xA53E13A8;
constexpr std::uint32_t k_Gained = 0x161EC020;
constexpr std::uint32_t k_ResumeAll = 0x57574143;
constexpr std::uint32_t k_MenuObject = 0xBACDBACD;

using Ids = std::vector<std::uint32_t>;

class GameFocus : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        window = Window::GetActiveWindow();
        ASSERT_TRUE(window.IsValid());
    }

    // The scene's entities join the systems at the end of its first frame, which asks for nothing.
    void Load(const char* scene)
    {
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        game.RunFrame();
        EXPECT_EQ(Ids{}, LastFrame()) << scene << ", joining frame";
    }

    // The focus and pause posts of the last frame, in order.
    Ids LastFrame()
    {
        Ids ids;
        for (const auto& post : game.GetSound().GetPosts())
        {
            const std::uint32_t id = post.Call.EventId;
            // The pause toggle's own posts go to the menu's sound object.
            if (post.Frame == game.GetFrame() && post.Call.GameObject != k_MenuObject &&
                (id == k_Lost || id == k_PauseAll || id == k_Gained || id == k_ResumeAll))
                ids.push_back(id);
        }
        return ids;
    }

    // Runs one frame per expected entry, the window focused as given.
    void Expect(const std::vector<Ids>& frames, bool focused, const char* what)
    {
        Window::InjectFocus(window, focused);
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            game.RunFrame();
            EXPECT_EQ(frames[i], LastFrame()) << what << ", frame " << i + 1;
        }
    }

    GameHarness game;
    Handle<Window> window;
};
}

TEST_F(GameFocus, OneManagerAlternatesBetweenTheTwoChecksFrameByFrame)
{
    Load("FocusYard.scene");
    Expect({{}, {k_Gained}, {}, {k_Gained}}, true, "focused");
    Expect({{k_Lost}, {k_ResumeAll}, {k_Lost}, {k_ResumeAll}}, false, "without focus");
    Expect({{}, {k_Gained}, {}}, true, "focused again");
    // The next visit is check B whatever the focus: the flag follows visits, not changes.
    Expect({{k_ResumeAll}, {k_Lost}}, false, "focus lost on a check-B frame");
}

TEST_F(GameFocus, WhileTheSceneIsPausedNothingIsAskedAndTheAlternationWaits)
{
    Load("FocusYard.scene");
    Expect({{}, {k_Gained}}, true, "before the pause");
    Core::PauseScene(1.0e30f);
    Expect({{}, {}, {}}, false, "paused without focus");
    Core::ResumeScene();
    // Three paused frames did not flip the flag: the visit after the pause is check A.
    Expect({{k_Lost}, {k_ResumeAll}}, false, "resumed");
}

TEST_F(GameFocus, WhileTheGameIsFlaggedPausedCheckAAsksToPauseAndCheckBNeverResumes)
{
    Load("FocusYard.scene");
    Expect({{}, {k_Gained}}, true, "running");
    // Escape pauses the scene and flags the game paused; the scene is then
    // resumed behind the flag's back, so the system runs with it set.
    game.GetInput().TapKey(game.GetFrame() + 1, key_Escape);
    game.RunFrame();
    ASSERT_TRUE(Core::IsPaused());
    EXPECT_EQ(Ids{}, LastFrame());
    Core::ResumeScene();
    Expect({{k_PauseAll}, {k_Gained}, {k_PauseAll}}, true, "flagged paused, focused");
    Expect({{}, {k_Lost}, {}}, false, "flagged paused, without focus");
}

TEST_F(GameFocus, TwoManagersInASpaceTakeCheckAAndCheckBEveryFrame)
{
    Load("FocusPair.scene");
    Expect({{k_Gained}, {k_Gained}, {k_Gained}}, true, "focused");
    Expect({{k_Lost, k_ResumeAll}, {k_Lost, k_ResumeAll}}, false, "without focus");
}

TEST_F(GameFocus, WithoutAManagerWithASoundEmitterNothingIsAskedAndTheFlagStays)
{
    Load("MenuYard.scene");
    Expect({{}, {}, {}}, false, "no manager");
    Load("FocusYard.scene");
    // The first visit still makes check A.
    Expect({{k_Lost}, {k_ResumeAll}}, false, "a manager arrives");
}

namespace
{
std::atomic<int> s_StingEnds{0};

void CountEnd(unsigned long kind, const AudioCallbackInfo*)
{
    if (kind == act_EndOfEvent)
        s_StingEnds.fetch_add(1);
}
}

TEST_F(GameFocus, TheBankSwitchesTheFocusStateAndPausesNothingThatPlays)
{
    Load("FocusYard.scene");
    constexpr std::uint32_t k_PauseSting = 0x4CBDDD5B; // 0.35 s long
    ASSERT_NE(0u, Audio::PostEvent(k_PauseSting, k_MenuObject, act_EndOfEvent, &CountEnd));
    game.RunFrame();
    ASSERT_NE(0u, Audio::PostEvent(k_Lost, k_MenuObject));
    ASSERT_NE(0u, Audio::PostEvent(k_Gained, k_MenuObject));
    ASSERT_NE(0u, Audio::PostEvent(k_Lost, k_MenuObject));
    // 0.35 s is 21 frames; 30 leave room for the sound thread's delivery.
    game.RunFrames(30);
    EXPECT_EQ(1, s_StingEnds.load());
    for (const auto& message : game.GetSound().GetMessages())
    {
        EXPECT_EQ(std::string::npos, message.Text.find("0xB8E93B8E")) << message.Text;
        EXPECT_EQ(std::string::npos, message.Text.find("0x161EC020")) << message.Text;
        EXPECT_EQ(std::string::npos, message.Text.find("state")) << message.Text;
    }
}
