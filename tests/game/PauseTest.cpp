// Escape or Start on the first pad pauses the world under the pause menu and
// resumes it: the menu's nine entities, the pause sounds, the quiet pad, what
// runs while paused, and a menu template that cannot be used.

#include "PauseYard.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_GUIButton.h"
#include "Game/C_PauseMenuItem.h"
#include "Game/C_PauseMenuLabel.h"
#include "Game/C_TimedDeath.h"
#include "Util/Frametime.h"
#include "Util/Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Expected values of one menu button, looked up in the menu space by Name. Y is the height of its
// own transform, whose x and z must be zero.
struct ButtonRow
{
    const char* Name;
    int Ordering;
    float Y;
    // Compared whole with ActionFlags, so an additional flag fails too. The four rows use one
    // separate bit each: 1, 2, 4 and 8.
    int Actions;
};

// Expected values of one text entity, footer included.
struct TextRow
{
    const char* Name;
    // Null when the wording is not fixed here; the test then requires just a text that is not
    // empty.
    const char* Text;
    float Y;
    const char* Button;
    float Size;
};

const ButtonRow k_Buttons[] = {
    {"ResumeGameButton", 0, 0.15f, 1},
    {"HowToPlayButton", 1, 0.05f, 2},
    {"QuitGameButton", 2, -0.05f, 4},
    {"RestartGameButton", 3, -0.15f, 8},
};

// The shipped text template draws at 24; the footer at 15.
const TextRow k_Texts[] = {
    {"ResumeGameText", "Resume Game", 0.1625f, "ResumeGameButton", 24.0f},
    {"HowToPlayText", "How To Play", 0.06f, "HowToPlayButton", 24.0f},
    {"QuitGameText", "Quit Game", -0.04f, "QuitGameButton", 24.0f},
    {"RestartGameText", "Restart Game", -0.14f, "RestartGameButton", 24.0f},
    {"CopyrightText", nullptr, -0.23f, "RestartGameButton", 15.0f},
};

}

TEST_F(PauseYard, EscapePausesUnderTheNineEntitiesOfTheMenuAndEscapeResumes)
{
    // Read before the press, so that the later comparison also covers the frame of the press
    // itself and not just the frames after it.
    const float before = ClockLeft();
    const unsigned paused = Next();
    // Escape runs two frames, so a check after it returns cannot tell in which of them the pause
    // began. The probe looks during the frame of the press.
    Game->SetProbe([&](unsigned frame) {
        if (frame == paused)
        {
            EXPECT_TRUE(Core::IsPaused());
        }
    });
    EXPECT_EQ(Escape(), paused);
    Game->SetProbe(nullptr);
    EXPECT_TRUE(Core::IsPaused());
    // The whole list is compared, so a third post or a swapped pair fails. Pausing posts
    // k_PauseAll before the sting; resuming posts the sting before k_ResumeAll.
    EXPECT_EQ(GamePosts(paused), (std::vector<std::uint32_t>{k_PauseAll, k_Sting}));
    EXPECT_TRUE(Game->GetInput().GetVibrations().empty()) << "no pad, no vibration request";

    // The entities joined the systems at the frame's end, in creation order.
    const std::vector<std::string> expectedOrder = {"ResumeGameButton", "HowToPlayButton", "QuitGameButton",
                                                    "RestartGameButton", "ResumeGameText", "HowToPlayText",
                                                    "QuitGameText", "RestartGameText", "CopyrightText"};
    // The fixture clears the record at the end of its SetUp, so these are the joins of this one
    // build.
    EXPECT_EQ(PauseWatch::Joined("__pause_menu"), expectedOrder);
    const Handle<Space> menu = GameHarness::GetSpace("__pause_menu");
    ASSERT_TRUE(menu.IsValid());
    EXPECT_EQ(PauseWatch::Live(menu), 9u);

    for (const ButtonRow& row : k_Buttons)
    {
        SCOPED_TRACE(row.Name);
        const Handle<Entity> button = menu->GetEntity(row.Name);
        ASSERT_TRUE(button.IsValid());
        EXPECT_EQ(GameComponent<CGUIButton>(button, "CGUIButton")->Ordering, row.Ordering);
        EXPECT_EQ(GameComponent<CPauseMenuItem>(button, "CPauseMenuItem")->ActionFlags, row.Actions);
        const ZRV_Math::Vector3 at = button->GetComponent<CTransform>()->GetPosition();
        EXPECT_EQ(at, ZRV_Math::Vector3(0.0f, row.Y, 0.0f));
    }
    for (const TextRow& row : k_Texts)
    {
        SCOPED_TRACE(row.Name);
        const Handle<Entity> label = menu->GetEntity(row.Name);
        ASSERT_TRUE(label.IsValid());
        const Handle<CText> text = label->GetComponent<CText>();
        ASSERT_TRUE(text.IsValid());
        if (row.Text != nullptr)
            EXPECT_EQ(text->Text, row.Text);
        else
            EXPECT_FALSE(text->Text.empty()) << "the footer says something";
        EXPECT_EQ(text->Size, row.Size);
        EXPECT_EQ(label->GetComponent<CTransform>()->GetPosition(), ZRV_Math::Vector3(0.0f, row.Y, 0.0f));
        // The id is taken from the button in this same menu space, so a label tied to the template
        // or to another build's button fails.
        EXPECT_EQ(GameComponent<CPauseMenuLabel>(label, "CPauseMenuLabel")->ButtonId,
                  menu->GetEntity(row.Button)->GetId());
    }

    // The world holds: the clock and the falling body stand still over paused frames.
    const float height = FallerHeight();
    // Taken after the two frames of Escape. Comparing with it shows that the twenty paused frames
    // add nothing; comparing it with the earlier reading shows that those two frames added nothing
    // either.
    const float left = ClockLeft();
    Game->RunFrames(20);
    EXPECT_EQ(ClockLeft(), left);
    EXPECT_EQ(FallerHeight(), height);
    EXPECT_EQ(left, before) << "held from the frame of the press on";

    const unsigned resumed = Next();
    // Collected while the menu is still up: after the resume the space can no longer be looked up
    // by name, and the handles are needed to see its entities go.
    const std::vector<Handle<Entity>> entities = PauseWatch::Entities(menu);
    // Removal has two stages. During the frame of the press the space is already gone from Core,
    // while an entity may still exist if it is marked removed; once Escape returns, each handle
    // must be invalid.
    Game->SetProbe([&](unsigned frame) {
        if (frame == resumed)
        {
            EXPECT_FALSE(GameHarness::GetSpace("__pause_menu").IsValid()) << "the space leaves Core at once";
            for (const Handle<Entity>& entity : entities)
                EXPECT_FALSE(entity.IsValid() && !entity->IsRemoved()) << "its entities go at the frame's end";
        }
    });
    EXPECT_EQ(Escape(), resumed);
    Game->SetProbe(nullptr);
    EXPECT_FALSE(Core::IsPaused());
    EXPECT_EQ(GamePosts(resumed), (std::vector<std::uint32_t>{k_Sting, k_ResumeAll}));
    for (const Handle<Entity>& entity : entities)
        EXPECT_FALSE(entity.IsValid());
    EXPECT_EQ(MenuSpaces(), 0u);

    // The world moves again, by one frame time per frame.
    EXPECT_LT(FallerHeight(), height);
    // Read anew after the resume, because Escape has already run frames of its own. One further
    // frame must then take 1/64 s, or 0.015625, off the clock.
    const float moving = ClockLeft();
    Game->RunFrame();
    EXPECT_FLOAT_EQ(ClockLeft(), moving - 1.0f / 64.0f);
}

TEST_F(PauseYard, ThePauseHasNoTimeLimit)
{
    Escape();
    // Three frames of a million seconds each: any finite limit a game would
    // choose runs out, the largest float does not.
    Frametime::SetManualDeltaTime(1.0e6);
    // Three million seconds go by on the frame clock while the pause must hold.
    Game->RunFrames(3);
    // The frame time is set through a static call and not on this game object, so it is put back
    // before anything else runs.
    Frametime::SetManualDeltaTime(1.0 / 64.0);
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_EQ(MenuSpaces(), 1u);
}

TEST_F(PauseYard, StartOnTheFirstPadPausesAndQuietsIt)
{
    auto& input = Game->GetInput();
    // The pad is connected and a frame is run before the button is scripted, so that the press
    // comes from a pad the game has already seen.
    input.ConnectGamepad(Next(), 0);
    Game->RunFrame();
    const unsigned paused = Next();
    input.TapGamepadButton(paused, btn_Start, 0);
    Game->RunFrames(2);
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_EQ(MenuSpaces(), 1u);
    EXPECT_EQ(GamePosts(paused), (std::vector<std::uint32_t>{k_PauseAll, k_Sting}));
    // Keeps the requests made in the frame of the pause. The total is checked again after the
    // resume, where a size of one rules out requests in other frames as well.
    std::vector<ScriptInputBackend::Vibration> vibrations;
    for (const auto& vibration : input.GetVibrations())
        if (vibration.Frame == paused)
            vibrations.push_back(vibration);
    ASSERT_EQ(vibrations.size(), 1u);
    EXPECT_EQ(vibrations[0].Index, 0u);
    // Zero seconds at zero speed: the request silences the motors instead of starting a rumble.
    EXPECT_EQ(vibrations[0].Seconds, 0.0);
    EXPECT_EQ(vibrations[0].Speed, 0.0f);

    // Start again resumes, with no second vibration.
    const unsigned resumed = Next();
    input.TapGamepadButton(resumed, btn_Start, 0);
    Game->RunFrames(2);
    EXPECT_FALSE(Core::IsPaused());
    EXPECT_EQ(MenuSpaces(), 0u);
    EXPECT_EQ(GamePosts(resumed), (std::vector<std::uint32_t>{k_Sting, k_ResumeAll}));
    EXPECT_EQ(input.GetVibrations().size(), 1u);
}

TEST_F(PauseYard, StartAndEscapeInOneFrameToggleOnce)
{
    auto& input = Game->GetInput();
    input.ConnectGamepad(Next(), 0);
    Game->RunFrame();
    const unsigned both = Next();
    input.TapGamepadButton(both, btn_Start, 0);
    input.TapKey(both, key_Escape);
    // Were each press to toggle, the second would undo the first and the world would be running
    // here. The third frame leaves room for a toggle that arrives late.
    Game->RunFrames(3);
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_EQ(MenuSpaces(), 1u);
    EXPECT_EQ(GamePosts(both), (std::vector<std::uint32_t>{k_PauseAll, k_Sting}));
}

TEST_F(PauseYard, TheSecondPadAndAHeldKeyDoNotToggle)
{
    auto& input = Game->GetInput();
    input.ConnectGamepad(Next(), 1);
    Game->RunFrame();
    // The same button that pauses from pad 0, sent from index 1.
    input.TapGamepadButton(Next(), btn_Start, 1);
    Game->RunFrames(3);
    EXPECT_FALSE(Core::IsPaused());
    EXPECT_EQ(MenuSpaces(), 0u);

    // Held for thirty frames: one pause, never a resume.
    const unsigned pressed = Next();
    input.PressKey(pressed, key_Escape);
    // With the press in frame n the release falls in n + 30, and the 32 frames run are n to n +
    // 31, so the release and one frame after it are covered too.
    input.ReleaseKey(pressed + 30, key_Escape);
    Game->RunFrames(32);
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_EQ(MenuSpaces(), 1u);
    // Counted over all posts since SetUp, not per frame: pause, resume and pause again would end
    // in the same state as a single pause, and just the counts tell them apart.
    unsigned pauses = 0, resumes = 0;
    for (const auto& post : Game->GetSound().GetPosts())
    {
        pauses += post.Call.EventId == k_PauseAll;
        resumes += post.Call.EventId == k_ResumeAll;
    }
    EXPECT_EQ(pauses, 1u);
    EXPECT_EQ(resumes, 0u);
}

TEST_F(PauseYard, EveryBuildSetsItsValuesAgainAndLeavesTheTextSizeAsItWas)
{
    const Handle<Archetype> texts = Resources::Get<Archetype>("PauseMenu_Text");
    ASSERT_TRUE(texts.IsValid());
    // The second round builds from whatever the first left in the template. If the footer's 15
    // stayed there, the other labels would come out at 15 instead of 24.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Escape();
        const Handle<Space> menu = GameHarness::GetSpace("__pause_menu");
        ASSERT_TRUE(menu.IsValid());
        EXPECT_EQ(texts->GetComponent<CText>()->Size, 24.0f) << "the template's size is put back";
        EXPECT_EQ(menu->GetEntity("ResumeGameText")->GetComponent<CText>()->Size, 24.0f);
        EXPECT_EQ(menu->GetEntity("CopyrightText")->GetComponent<CText>()->Size, 15.0f);
        EXPECT_EQ(GameComponent<CGUIButton>(menu->GetEntity("ResumeGameButton"), "CGUIButton")->Ordering, 0);
        EXPECT_EQ(menu->GetEntity("ResumeGameText")->GetComponent<CText>()->Text, "Resume Game");
        // Resumes, so that the Escape of the next round pauses and builds the menu again.
        Escape();
        EXPECT_EQ(MenuSpaces(), 0u);
    }
}

// A template that cannot make its entities: the world still pauses, the
// menu is built without them, what is missing is said once, Escape resumes.
struct BrokenTemplate
{
    const char* Name;
    const char* Resource;
    const char* Removed; // a component taken off the template; null: the archetype unloaded
    // Part of the message expected on stderr; the resource's quoted name must stand on the same
    // line.
    const char* Said;
    unsigned Left; // entities of the menu still built
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenTemplate. Without it a failing case is printed as raw bytes.
void PrintTo(const BrokenTemplate& broken, std::ostream* out)
{
    *out << broken.Name;
}

// PauseYard already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BrokenPauseTemplate : public PauseYard, public ::testing::WithParamInterface<BrokenTemplate>
{
};

TEST_P(BrokenPauseTemplate, PausesWithoutItsEntitiesAndSaysSoOnce)
{
    const BrokenTemplate& broken = GetParam();
    // The template is damaged before the first Escape, so no menu has yet been built from the
    // intact one in this game.
    if (broken.Removed == nullptr)
        ASSERT_TRUE(Resources::Unload(ResourceType::Archetype, broken.Resource));
    else
    {
        const Handle<Archetype> archetype = Resources::Get<Archetype>(broken.Resource);
        ASSERT_TRUE(archetype.IsValid());
        ASSERT_TRUE(archetype->RemoveComponent(archetype->GetComponent(broken.Removed)));
    }
    ::testing::internal::CaptureStderr();
    // Both pauses fall under one capture of stderr; a message repeated for each build would
    // therefore show up twice.
    for (int round = 0; round < 2; ++round)
    {
        Escape();
        EXPECT_TRUE(Core::IsPaused());
        const Handle<Space> menu = GameHarness::GetSpace("__pause_menu");
        ASSERT_TRUE(menu.IsValid());
        EXPECT_EQ(PauseWatch::Live(menu), broken.Left);
        Game->RunFrames(2);
        Escape();
        EXPECT_FALSE(Core::IsPaused());
        EXPECT_EQ(MenuSpaces(), 0u);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string::size_type first = said.find(broken.Said);
    ASSERT_NE(first, std::string::npos) << said;
    // Cuts out the line that holds the message. In "ab\ncd no CText\n" the match is at 6 and the
    // newline before it at 2, so the line starts at 3 and is 11 long: "cd no CText". With no
    // newline before the match it starts at 0.
    const std::string::size_type start = said.rfind('\n', first);
    const std::string line = said.substr(start == std::string::npos ? 0 : start + 1,
                                         said.find('\n', first) - (start == std::string::npos ? 0 : start + 1));
    EXPECT_NE(line.find(std::string("\"") + broken.Resource + "\""), std::string::npos) << line;
    EXPECT_EQ(said.find(broken.Said, first + 1), std::string::npos) << "said once: " << said;
    // Escape runs the frame of the press and one more, so the last resume was pressed one frame
    // before the current one.
    EXPECT_EQ(GamePosts(Game->GetFrame() - 1), (std::vector<std::uint32_t>{k_Sting, k_ResumeAll}));
}

// The button template makes four of the nine entities and the text template five, so losing the
// buttons leaves 5 and losing the texts leaves 4. Taking one needed component off a template costs
// as much as unloading it.
INSTANTIATE_TEST_SUITE_P(
    Pause, BrokenPauseTemplate,
    ::testing::Values(BrokenTemplate{"ButtonsUnloaded", "PauseMenu_Button", nullptr, "is not loaded", 5},
                      BrokenTemplate{"TextsUnloaded", "PauseMenu_Text", nullptr, "is not loaded", 4},
                      BrokenTemplate{"ButtonWithoutItem", "PauseMenu_Button", "CPauseMenuItem", "no CPauseMenuItem", 5},
                      BrokenTemplate{"ButtonWithoutSprite", "PauseMenu_Button", "CSprite", "no CSprite", 5},
                      BrokenTemplate{"TextWithoutLabel", "PauseMenu_Text", "CPauseMenuLabel", "no CPauseMenuLabel", 4},
                      BrokenTemplate{"TextWithoutText", "PauseMenu_Text", "CText", "no CText", 4}),
    [](const ::testing::TestParamInfo<BrokenTemplate>& info) { return std::string(info.param.Name); });

// The first scene is the opening, with no play to pause: Escape and Start
// leave it running (Start begins the game on the title screen).
TEST(PauseOutsidePlay, EscapeAndStartOnTheOpeningDoNotPause)
{
    // Uses the harness directly, since PauseYard would load a scene with a running world.
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    game.RunFrames(2);
    ASSERT_FALSE(GameHarness::GetSpace("Gameplay").IsValid());
    auto& input = game.GetInput();
    // The presses are two frames apart, so each is tried alone and neither can hide behind the
    // other.
    input.ConnectGamepad(3, 0);
    input.TapKey(4, key_Escape);
    input.TapGamepadButton(6, btn_Start, 0);
    game.RunFrames(6);
    EXPECT_FALSE(Core::IsPaused());
    EXPECT_FALSE(GameHarness::GetSpace("__pause_menu").IsValid());
    // If Escape paused and Start resumed, the state checked above would look untouched; the posts
    // would still show the pause.
    for (const auto& post : game.GetSound().GetPosts())
        EXPECT_NE(post.Call.EventId, k_PauseAll);
}
