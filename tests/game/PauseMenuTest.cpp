// The pause menu's screens under scripted keys: which screen is up, which
// button is selected, which label is red and what is heard after each press;
// restart, quit, the help picture that follows the pad, labels that share a
// button, and missing templates and textures.

#include "PauseYard.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_GUIButton.h"
#include "Game/C_PauseMenuItem.h"
#include "Game/C_TimedDeath.h"
#include "Util/Input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// The posted sounds and the pause flag don't tell the screens apart, so each step counts the
// spaces of these three names: one for the screen it expects, none for the others.
const char* const k_Screens[] = {"__pause_menu", "__prompt_pause_menu", "__help_pause_screen"};
const ZRV_Math::Vector3 k_Red(1.0f, 0.0f, 0.0f);

// One press and what shows once it was let go: the screen (null: playing),
// its selected button and red label, the posts of both frames, and the
// action flags of some of its buttons.
struct Step
{
    Key Pressed;
    const char* Screen;
    const char* Selected;
    const char* Red;
    // Order counts: the whole list is compared with what the press frame and the release frame
    // posted, so an extra, missing or swapped sound fails the step.
    std::vector<std::uint32_t> Posts;
    // Empty by default, so a step names only the buttons it wants checked. A step with a null
    // Screen never gets as far as reading these.
    std::vector<std::pair<const char*, int>> Actions = {};
};

// A run of steps from a freshly loaded yard. Each step starts from the screen and selection the
// one before it left, so steps can't be reordered on their own.
struct Walk
{
    // Ends up in the test's name, so GoogleTest needs it unique within the suite and made of
    // letters, digits and underscores.
    const char* Name;
    std::vector<Step> Steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the walk's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const Walk& walk, std::ostream* out)
{
    *out << walk.Name;
}

// Opening posts the pause before the sting, then the hover of the button that starts selected. The
// four action flags are separate bits, which lets the screens further in combine them with bits of
// their own.
const Step k_Open = {key_Escape, "__pause_menu", "ResumeGameButton", "ResumeGameText", {k_PauseAll, k_Sting, k_Hover},
                     {{"ResumeGameButton", 1},
                      {"HowToPlayButton", 2},
                      {"QuitGameButton", 4},
                      {"RestartGameButton", 8}}};
const Step k_ToHowToPlay = {key_Down, "__pause_menu", "HowToPlayButton", "HowToPlayText", {k_Hover}};
// Holds only straight after k_ToHowToPlay: the same key from Resume would stop one button earlier.
const Step k_ToQuit = {key_Down, "__pause_menu", "QuitGameButton", "QuitGameText", {k_Hover}};
// Return on Back or on No. The selection starts over at Resume, whichever button had led away from
// the main menu.
const Step k_BackToMain = {key_Return, "__pause_menu", "ResumeGameButton", "ResumeGameText", {k_Click, k_Hover}};
// Fits any of the three screens. There is no click, as no button was pressed, and the sting comes
// before the resume, the reverse of the order on opening.
const Step k_Resumed = {key_Escape, nullptr, nullptr, nullptr, {k_Sting, k_ResumeAll}};

// PauseYard brings the loaded scene and the key helpers; the second base adds GetParam, which
// TEST_P needs.
class PauseMenuWalk : public PauseYard, public ::testing::WithParamInterface<Walk>
{
};
}

// Plays one walk, checking after each press the sounds, the screens, the pause flag, the
// selection, the red label and the listed flags. The clock is checked once, after the last step.
TEST_P(PauseMenuWalk, EachPressShowsItsScreen)
{
    for (std::size_t index = 0; index < GetParam().Steps.size(); ++index)
    {
        const Step& step = GetParam().Steps[index];
        SCOPED_TRACE("step " + std::to_string(index));
        // Tap returns the frame of the press; the key is let go in the one after, hence the range
        // of two frames below.
        const unsigned pressed = Tap(step.Pressed);
        EXPECT_EQ(GamePosts(pressed, pressed + 1), step.Posts);
        // The null test has to come first: comparing a string with a null pointer is undefined.
        // While playing, all three counts must be 0.
        for (const char* screen : k_Screens)
            EXPECT_EQ(Spaces(screen), step.Screen != nullptr && std::string(screen) == step.Screen ? 1u : 0u) << screen;
        EXPECT_EQ(Core::IsPaused(), step.Screen != nullptr);
        // Selected and Red are null as well when no screen is up, and a std::string can't be built
        // from null, so the step ends here.
        if (step.Screen == nullptr)
            continue;
        const Handle<Space> screen = GameHarness::GetSpace(step.Screen);
        ASSERT_TRUE(screen.IsValid());
        // The full list is compared, so a second button left hovered fails just as a wrong one
        // does. The red labels below work the same way.
        EXPECT_EQ(Hovered(screen), std::vector<std::string>{step.Selected});
        EXPECT_EQ(RedLabels(screen), std::vector<std::string>{step.Red});
        for (const auto& [button, actions] : step.Actions)
            EXPECT_EQ(GameComponent<CPauseMenuItem>(screen->GetEntity(button), "CPauseMenuItem")->ActionFlags, actions)
                << button;
    }
    // Held from the first press on, the world has not moved since the yard's first frame.
    bool resumed = false;
    // A walk with a step back in the game let the clock run for some frames, so only walks that
    // stayed paused can expect the exact time.
    for (const Step& step : GetParam().Steps)
        resumed = resumed || step.Screen == nullptr;
    if (!resumed)
    {
        // One frame of 1/64 s off 100 s leaves 99.984375, which a float holds exactly, so plain
        // equality is enough.
        EXPECT_EQ(ClockLeft(), 100.0f - 1.0f / 64.0f);
    }
}

// The flags on the inner screens keep the bit of the button that opened them: How To Play is 2 and
// its Back is 0x42; Quit is 4, with Yes 0x14 and No 0x24; Restart is 8, with Yes 0x18 and No 0x28.
// The same prompt space thus serves both questions. The lambda at the end names each case after
// its walk.
INSTANTIATE_TEST_SUITE_P(
    Pause, PauseMenuWalk,
    ::testing::Values(
        Walk{"ResumeOnTheMainMenu", {k_Open, {key_Return, nullptr, nullptr, nullptr, {k_Click, k_Sting, k_ResumeAll}}}},
        Walk{"HowToPlayAndBack",
             {k_Open, k_ToHowToPlay,
              {key_Return, "__help_pause_screen", "BackButton", "BackText", {k_Click, k_Hover}, {{"BackButton", 0x42}}},
              k_BackToMain}},
        Walk{"QuitPromptOpensOnNoAndNoGoesBack",
             {k_Open, k_ToHowToPlay, k_ToQuit,
              {key_Return, "__prompt_pause_menu", "NoButton", "NoText", {k_Click, k_Hover},
               {{"YesButton", 0x14}, {"NoButton", 0x24}}},
              k_BackToMain}},
        Walk{"UpFromResumeWrapsToRestartAndItsPromptOpensOnNo",
             {k_Open,
              {key_Up, "__pause_menu", "RestartGameButton", "RestartGameText", {k_Hover}},
              {key_Return, "__prompt_pause_menu", "NoButton", "NoText", {k_Click, k_Hover},
               {{"YesButton", 0x18}, {"NoButton", 0x28}}},
              {key_Left, "__prompt_pause_menu", "YesButton", "YesText", {k_Hover}},
              {key_Right, "__prompt_pause_menu", "NoButton", "NoText", {k_Hover}},
              k_BackToMain}},
        Walk{"EscapeOnTheHelpScreenResumes",
             {k_Open, k_ToHowToPlay,
              {key_Return, "__help_pause_screen", "BackButton", "BackText", {k_Click, k_Hover}}, k_Resumed}},
        Walk{"EscapeOnAPromptResumes",
             {k_Open, k_ToHowToPlay, k_ToQuit,
              {key_Return, "__prompt_pause_menu", "NoButton", "NoText", {k_Click, k_Hover}}, k_Resumed}},
        Walk{"PauseAgainAfterAResume", {k_Open, k_Resumed, k_Open}}),
    [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.Name); });

// Up wraps from Resume to Restart, Return opens the prompt on No, and Left moves to Yes. The last
// Return is scripted by hand, since the probe has to look inside that very frame.
TEST_F(PauseYard, YesOnTheRestartPromptReloadsTheSceneRunning)
{
    const std::string scene = Core::GetCurrentScene();
    ASSERT_NE(scene.find("PauseYard.scene"), std::string::npos);
    const Handle<Entity> oldClock = GameHarness::GetEntity("Gameplay", "Clock");
    Escape();
    Tap(key_Up);
    Tap(key_Return);
    Tap(key_Left);
    ASSERT_EQ(Spaces("__prompt_pause_menu"), 1u);

    const unsigned yes = Next();
    Game->GetInput().TapKey(yes, key_Return);
    // Within the frame the old clock is marked removed but its handle still resolves; once the
    // frame is over the handle must be invalid. The two checks together pin when the entities go.
    Game->SetProbe([&](unsigned frame) {
        if (frame == yes)
        {
            EXPECT_FALSE(Core::IsPaused()) << "resumed before the reload";
            EXPECT_TRUE(oldClock->IsRemoved()) << "the old entities go at the frame's end";
        }
    });
    Game->RunFrame();
    // The probe refers to locals of this test, so it is taken off before they go out of scope.
    Game->SetProbe(nullptr);
    // No hover at the end, unlike a return to the main menu: no button is left to select.
    EXPECT_EQ(GamePosts(yes), (std::vector<std::uint32_t>{k_Click, k_Sting, k_ResumeAll}));
    EXPECT_FALSE(oldClock.IsValid());
    EXPECT_EQ(Core::GetCurrentScene(), scene);
    for (const char* screen : k_Screens)
        EXPECT_EQ(Spaces(screen), 0u) << screen;

    // The reloaded clock starts from the file's 100 s and runs from the next frame.
    Game->RunFrame();
    EXPECT_FALSE(Core::IsPaused());
    EXPECT_EQ(ClockLeft(), 100.0f - 1.0f / 64.0f);
}

// Two presses of Down reach Quit, Return opens its prompt on No, and Left moves to Yes.
TEST_F(PauseYard, YesOnTheQuitPromptEndsTheLoop)
{
    Escape();
    Tap(key_Down);
    Tap(key_Down);
    Tap(key_Return);
    Tap(key_Left);
    ASSERT_TRUE(Game->IsWindowOpen());
    const unsigned yes = Next();
    Game->GetInput().TapKey(yes, key_Return);
    // Asks for ten frames, but the loop must stop by itself: the frame counter below still stands
    // at the one that pressed Yes.
    Game->RunFrames(10);
    EXPECT_FALSE(Game->IsWindowOpen());
    EXPECT_EQ(Game->GetFrame(), yes) << "no frame after the one that quit";
    // Just the click: quitting posts neither the sting nor the resume, so the game ends while
    // still paused. The next test starts from that state.
    EXPECT_EQ(GamePosts(yes), std::vector<std::uint32_t>{k_Click});
}

TEST_F(PauseYard, AGameStartedAfterQuittingWhilePausedStartsUnpaused)
{
    Escape();
    Tap(key_Down);
    Tap(key_Down);
    Tap(key_Return);
    Tap(key_Left);
    Tap(key_Return);
    ASSERT_FALSE(Game->IsWindowOpen());

    // The same process plays again: Escape pauses the new game.
    Game.reset();
    // The old harness is gone before the new one is set up. Only the session's set-up is called,
    // so the scene is loaded by hand on the next line.
    PauseSession::SetUp();
    ASSERT_TRUE(Game->LoadScene(GameHarness::FixturePath("PauseYard.scene")));
    Game->RunFrames(2);
    // Escape closes an open pause as well as opening one, so the checks below want the game paused
    // and exactly one menu up.
    Escape();
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_EQ(MenuSpaces(), 1u);
}

TEST_F(PauseYard, TheHelpPictureFollowsThePad)
{
    const Handle<Texture> keyboard = Resources::Get<Texture>("PauseMenu_Keyboard");
    const Handle<Texture> controller = Resources::Get<Texture>("PauseMenu_Controller");
    ASSERT_TRUE(keyboard.IsValid());
    ASSERT_TRUE(controller.IsValid());
    Escape();
    Tap(key_Down);
    Tap(key_Return);
    const Handle<Entity> picture = GameHarness::GetEntity("__help_pause_screen", "ControlSprite");
    ASSERT_TRUE(picture.IsValid());
    // Texture and scale are checked together because each picture has its own size: a swap of the
    // texture alone would leave the new one stretched.
    const auto shows = [&](const Handle<Texture>& texture, const ZRV_Math::Vector3& scale) {
        EXPECT_EQ(picture->GetComponent<CSprite>()->GetTexture(), texture);
        EXPECT_EQ(picture->GetComponent<CTransform>()->GetScale(), scale);
    };
    shows(keyboard, ZRV_Math::Vector3(0.6f, 0.5f, 1.0f));
    const Handle<Entity> background = GameHarness::GetEntity("__help_pause_screen", "HelpScreenBg");
    ASSERT_TRUE(background.IsValid());
    EXPECT_EQ(background->GetComponent<CSprite>()->GetTexture(), Resources::Get<Texture>("Black"));
    EXPECT_EQ(background->GetComponent<CSprite>()->Opacity, 0.75f);
    EXPECT_EQ(background->GetComponent<CTransform>()->GetScale(), ZRV_Math::Vector3(0.3f, 0.4f, 1.0f));

    // The frame a pad connects shows its picture; pulled out, the keyboard's again.
    auto& input = Game->GetInput();
    input.ConnectGamepad(Next(), 0);
    Game->RunFrame();
    shows(controller, ZRV_Math::Vector3(0.275f, 0.25f, 1.0f));
    // At runs the callback in the given frame, so the pad is pulled out during the frame that
    // RunFrame then plays.
    input.At(Next(), [] { Input::DisconnectGamepad(0); });
    Game->RunFrame();
    shows(keyboard, ZRV_Math::Vector3(0.6f, 0.5f, 1.0f));

    // Back and in again: a new picture, following the pad as well.
    Tap(key_Return);
    // Leaving the help screen destroys its entities, so the next visit has to build the picture
    // anew.
    EXPECT_FALSE(picture.IsValid());
    // The pad connects in the frame of the Down press, while the main menu is up. The picture made
    // afterwards sees no connection happen and must start out with the controller's texture.
    input.ConnectGamepad(Next(), 0);
    Tap(key_Down);
    Tap(key_Return);
    const Handle<Entity> again = GameHarness::GetEntity("__help_pause_screen", "ControlSprite");
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(again->GetComponent<CSprite>()->GetTexture(), controller);
}

TEST_F(PauseYard, TheFootersLeavingKeepsTheRestartLabelRecoloured)
{
    Escape();
    const Handle<Space> menu = GameHarness::GetSpace("__pause_menu");
    ASSERT_TRUE(menu.IsValid());
    // The footer names the restart button too; it goes alone.
    ASSERT_TRUE(menu->RemoveEntity("CopyrightText"));
    // A removed entity goes at the frame's end, so one frame passes before the keys are pressed.
    Game->RunFrame();
    Tap(key_Up);
    EXPECT_EQ(menu->GetEntity("RestartGameText")->GetComponent<CText>()->Color, k_Red);
    EXPECT_EQ(menu->GetEntity("ResumeGameText")->GetComponent<CText>()->Color, ZRV_Math::Vector3(1.0f, 1.0f, 1.0f));
    // Moves the selection off Restart again: the label must turn back to white as well as turn
    // red.
    Tap(key_Down);
    EXPECT_EQ(menu->GetEntity("RestartGameText")->GetComponent<CText>()->Color, ZRV_Math::Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(PauseYard, UnloadedPicturesLeaveTheHelpSpritesBareAndSaySoOnce)
{
    ASSERT_TRUE(Resources::Unload(ResourceType::Texture, "Black"));
    ASSERT_TRUE(Resources::Unload(ResourceType::Texture, "PauseMenu_Keyboard"));
    ::testing::internal::CaptureStderr();
    // Standard error is captured from before the menu first opens, so a message from any screen
    // counts.
    Escape();
    Tap(key_Down);
    Tap(key_Return);
    // Frames with nothing pressed: a message repeated every frame would show up in the count
    // below.
    Game->RunFrames(3);
    for (const char* name : {"HelpScreenBg", "ControlSprite"})
    {
        const Handle<Entity> sprite = GameHarness::GetEntity("__help_pause_screen", name);
        ASSERT_TRUE(sprite.IsValid()) << name;
        // The entities are still made and keep their sprites; only the texture handle is invalid.
        EXPECT_FALSE(sprite->GetComponent<CSprite>()->GetTexture().IsValid()) << name;
    }
    // Back works, and a second visit says nothing new.
    Tap(key_Return);
    EXPECT_EQ(Spaces("__pause_menu"), 1u);
    Tap(key_Down);
    Tap(key_Return);
    Game->RunFrames(2);
    const std::string said = ::testing::internal::GetCapturedStderr();
    for (const char* name : {"\"Black\"", "\"PauseMenu_Keyboard\""})
    {
        const std::string::size_type first = said.find(name);
        ASSERT_NE(first, std::string::npos) << said;
        // Searching on from just past the first hit must find nothing, which allows one message
        // for each name over both visits.
        EXPECT_EQ(said.find(name, first + 1), std::string::npos) << said;
    }
    Escape();
    EXPECT_FALSE(Core::IsPaused());
    EXPECT_EQ(Spaces("__help_pause_screen"), 0u);
}

TEST_F(PauseYard, AScreenWithoutItsTextTemplateStillWorks)
{
    const Handle<Archetype> texts = Resources::Get<Archetype>("PauseMenu_Text");
    ASSERT_TRUE(texts.IsValid());
    // Changes the loaded template itself, before any menu is built from it. Without this component
    // no text entity is made, as the counts below show.
    ASSERT_TRUE(texts->RemoveComponent(texts->GetComponent("CPauseMenuLabel")));
    Escape();
    Tap(key_Down);
    Tap(key_Return);
    const Handle<Space> help = GameHarness::GetSpace("__help_pause_screen");
    ASSERT_TRUE(help.IsValid());
    EXPECT_EQ(PauseWatch::Live(help), 3u) << "the backdrop, the picture and the Back button";
    EXPECT_FALSE(help->GetEntity("BackText").IsValid());
    Tap(key_Return);
    EXPECT_EQ(Spaces("__pause_menu"), 1u);
    // Back has put the selection on Resume again, so two presses reach Quit. The keys work
    // although the menu has no labels.
    Tap(key_Down);
    Tap(key_Down);
    Tap(key_Return);
    const Handle<Space> prompt = GameHarness::GetSpace("__prompt_pause_menu");
    ASSERT_TRUE(prompt.IsValid());
    EXPECT_EQ(PauseWatch::Live(prompt), 2u) << "Yes and No, without their texts";
    // The prompt opened on No, so Return goes back and doesn't quit.
    Tap(key_Return);
    EXPECT_EQ(Spaces("__pause_menu"), 1u);
}

TEST_F(PauseYard, ThePromptsButtonsLeaveTheTemplateAsItWas)
{
    const Handle<Archetype> buttons = Resources::Get<Archetype>("PauseMenu_Button");
    ASSERT_TRUE(buttons.IsValid());
    // Scale and layer are copied before any menu opens, so the checks at the end compare with the
    // template as it was before the prompt used it.
    const ZRV_Math::Vector3 scale = buttons->GetComponent<CTransform>()->GetScale();
    const std::uint16_t layer = buttons->GetComponent<CSprite>()->Layer;
    Escape();
    Tap(key_Down);
    Tap(key_Down);
    Tap(key_Return);
    const Handle<Space> prompt = GameHarness::GetSpace("__prompt_pause_menu");
    ASSERT_TRUE(prompt.IsValid());
    for (const char* name : {"YesButton", "NoButton"})
    {
        const Handle<Entity> button = prompt->GetEntity(name);
        // The prompt's buttons have a size of their own and lie on layer 10, where the template
        // has 5.
        EXPECT_EQ(button->GetComponent<CTransform>()->GetScale(), ZRV_Math::Vector3(0.09f, 0.075f, 1.0f)) << name;
        EXPECT_EQ(button->GetComponent<CSprite>()->Layer, 10) << name;
    }
    // Back on the main menu the buttons are the template's again.
    Tap(key_Return);
    const Handle<Entity> resume = GameHarness::GetEntity("__pause_menu", "ResumeGameButton");
    ASSERT_TRUE(resume.IsValid());
    // These buttons were built after the prompt's, so a size or layer written into the shared
    // template would show up here.
    EXPECT_EQ(resume->GetComponent<CTransform>()->GetScale(), scale);
    EXPECT_EQ(resume->GetComponent<CSprite>()->Layer, layer);
    // Pins the template's own value too: had it been changed before this test read it, the
    // comparison above would still agree.
    EXPECT_EQ(layer, 5);
}
