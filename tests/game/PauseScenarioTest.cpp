// The shipped level at 1/64 s, paused from the keyboard: the pause menu over
// the frozen level, its help screen and restart prompt, and the world and its
// music moving again after the resume; and a spider bot's experience orbs
// held in mid-flight by the pause.

#include "PauseYard.h"

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_Exp.h"
#include "Game/C_GUIButton.h"
#include "Game/C_Health.h"
#include "Game/GameEntityTags.h"
#include "Util/Key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
const char* const k_Screens[] = {"__pause_menu", "__prompt_pause_menu", "__help_pause_screen"};

class PauseScenario : public PauseSession
{
protected:
    unsigned HoverPosts(unsigned first, unsigned last) const
    {
        unsigned count = 0;
        for (std::uint32_t id : GamePosts(first, last))
            count += id == k_Hover;
        return count;
    }
    void ExpectScreen(const char* screen, const char* selected, const char* red)
    {
        for (const char* name : k_Screens)
            EXPECT_EQ(Spaces(name), std::string(name) == screen ? 1u : 0u) << name;
        EXPECT_EQ(Hovered(GameHarness::GetSpace(screen)), std::vector<std::string>{selected});
        EXPECT_EQ(RedLabels(GameHarness::GetSpace(screen)), std::vector<std::string>{red});
    }
};

// Mean absolute difference of the RGB channels over a block of two frames.
double Difference(const FrameImage& a, const FrameImage& b, unsigned x0, unsigned y0, unsigned x1, unsigned y1)
{
    double sum = 0.0;
    unsigned count = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x)
        {
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
            ++count;
        }
    return count == 0 ? 0.0 : sum / (3.0 * count);
}
}

TEST_F(PauseScenario, TheMenuOverTheFrozenLevelItsHelpAndRestartPromptThenTheMusicAgain)
{
    const Handle<CSoundEmitter> music =
        GameHarness::GetComponent<CSoundEmitter>("Gameplay", "Visualizer");
    ASSERT_TRUE(music.IsValid());
    // Frames in which the soundtrack's notifications reached the level.
    unsigned heard = 0;
    Game->SetProbe([&](unsigned) { heard += music->GetTriggers().empty() ? 0u : 1u; });
    Game->RunFrames(256);
    EXPECT_GT(heard, 0u) << "the soundtrack plays before the pause";
    const FrameImage running = Game->ReadFrame();

    // Escape: paused under the main menu, "Resume Game" selected and red, one hover sound.
    const unsigned paused = Tap(key_Escape);
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_EQ(PauseWatch::Live(GameHarness::GetSpace("__pause_menu")), 9u);
    ExpectScreen("__pause_menu", "ResumeGameButton", "ResumeGameText");
    EXPECT_EQ(HoverPosts(paused, paused + 1), 1u);
    Game->RunFrames(2);
    // Notifications sent before the pause reached the engine are delivered by now.
    heard = 0;
    const std::string path = Game->SaveFrame("MainMenu");
    EXPECT_FALSE(path.empty());
    const FrameImage menu = Game->ReadFrame();
    ASSERT_EQ(menu.Width, 640u);
    ASSERT_EQ(menu.Height, 360u);

    // Four panes, 0.2 x 0.08 of the screen, centred at x = 0 and y = 0.15 ... -0.15
    // (screen centre at the origin, y up): each covers what was there.
    const float paneY[] = {0.15f, 0.05f, -0.05f, -0.15f};
    for (float y : paneY)
    {
        const unsigned cy = unsigned(std::lround(180.0 - y * 360.0));
        SCOPED_TRACE(cy);
        EXPECT_GT(Difference(menu, running, 270, cy - 10, 370, cy + 10), 10.0) << "a pane at " << cy;
    }
    // Beside the panes the level shows unchanged: it is frozen.
    EXPECT_LT(Difference(menu, running, 20, 20, 180, 100), 2.0);
    EXPECT_LT(Difference(menu, running, 460, 260, 620, 340), 2.0);
    // Red letters on the first pane only.
    const auto redIn = [&](unsigned cy) {
        unsigned red = 0;
        for (unsigned y = cy - 12; y < cy + 12; ++y)
            for (unsigned x = 250; x < 390; ++x)
            {
                const std::uint8_t* p = menu.At(x, y);
                red += p[0] > 150 && p[1] < 90 && p[2] < 90;
            }
        return red;
    };
    EXPECT_GT(redIn(126), 5u) << "Resume Game is red";
    EXPECT_EQ(redIn(162), 0u);
    EXPECT_EQ(redIn(234), 0u);

    // Down, Return: the help screen with the keyboard picture; a pad connects: the controller's.
    Tap(key_Down);
    ExpectScreen("__pause_menu", "HowToPlayButton", "HowToPlayText");
    Tap(key_Return);
    ExpectScreen("__help_pause_screen", "BackButton", "BackText");
    const Handle<Entity> picture = GameHarness::GetEntity("__help_pause_screen", "ControlSprite");
    ASSERT_TRUE(picture.IsValid());
    EXPECT_EQ(picture->GetComponent<CSprite>()->GetTexture(), Resources::Get<Texture>("PauseMenu_Keyboard"));
    EXPECT_FALSE(Game->SaveFrame("HelpKeyboard").empty());
    Game->GetInput().ConnectGamepad(Next(), 0);
    Game->RunFrame();
    EXPECT_EQ(picture->GetComponent<CSprite>()->GetTexture(), Resources::Get<Texture>("PauseMenu_Controller"));
    EXPECT_FALSE(Game->SaveFrame("HelpController").empty());

    // Back, then Down three times and Return: the restart prompt on "No"; Return: the main menu.
    Tap(key_Return);
    ExpectScreen("__pause_menu", "ResumeGameButton", "ResumeGameText");
    for (int i = 0; i < 3; ++i)
        Tap(key_Down);
    ExpectScreen("__pause_menu", "RestartGameButton", "RestartGameText");
    Tap(key_Return);
    ExpectScreen("__prompt_pause_menu", "NoButton", "NoText");
    EXPECT_FALSE(Game->SaveFrame("RestartPrompt").empty());
    Tap(key_Return);
    ExpectScreen("__pause_menu", "ResumeGameButton", "ResumeGameText");
    EXPECT_EQ(heard, 0u) << "the music is held with the world";

    // Escape: running, no menu space, the music heard again.
    Tap(key_Escape);
    EXPECT_FALSE(Core::IsPaused());
    for (const char* name : k_Screens)
        EXPECT_EQ(Spaces(name), 0u) << name;
    heard = 0;
    Game->RunFrames(128);
    EXPECT_GT(heard, 0u) << "the soundtrack goes on";
}

TEST_F(PauseScenario, ASpiderBotsOrbsHeldInFlight)
{
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<CTransform> player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    Game->RunFrames(150);

    // A bot tagged 30 with 10 health, ten units ahead of the player, takes 10.
    Archetype prototype;
    prototype.GetTags().AddTag(tag_SpiderBot);
    prototype.AddComponent<CTransform>()->SetPosition(player->GetWorldPosition() + Vector3(0, 0, 10));
    const Handle<CHealth> health = prototype.AddComponent<CHealth>();
    health->MaxHealth = health->Health = 10.0f;
    const Handle<Entity> bot = space->GetEntity(Space::CreateEntity(space, "SpiderBot", prototype));
    Game->RunFrame();
    const unsigned hit = Next();
    Game->SetBeforeFrame([&](unsigned frame) {
        if (frame == hit)
            bot->GetComponent<CHealth>()->ApplyDamage(10.0f);
    });
    Game->RunFrame();
    Game->SetBeforeFrame(nullptr);
    std::vector<Handle<Entity>> orbs;
    for (const Handle<Entity>& entity : PauseWatch::Entities(space))
        if (entity->GetName() == "ExpObj")
            orbs.push_back(entity);
    ASSERT_EQ(orbs.size(), 6u);

    // The orbs rest two seconds after the death's blink, then fly to the player.
    const auto flying = [&] {
        unsigned count = 0;
        for (const Handle<Entity>& orb : orbs)
            count += GameComponent<CExp>(orb, "CExp")->sleepCountdown <= 0.0f &&
                     orb->GetComponent<CTransform>()->GetWorldPosition().y < 99.0f;
        return count;
    };
    unsigned waited = 0;
    while (flying() == 0 && waited++ < 400)
        Game->RunFrame();
    Game->RunFrames(6);
    ASSERT_GT(flying(), 0u) << "orbs in flight when Escape is pressed";

    const auto where = [&] {
        std::vector<Vector3> at;
        for (const Handle<Entity>& orb : orbs)
            at.push_back(orb->GetComponent<CTransform>()->GetWorldPosition());
        return at;
    };
    const unsigned paused = Next();
    Game->GetInput().TapKey(paused, key_Escape);
    Game->RunFrame();
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_EQ(PauseWatch::Live(GameHarness::GetSpace("__pause_menu")), 9u);
    const std::vector<Vector3> held = where();
    Game->RunFrames(30);
    const std::vector<Vector3> later = where();
    for (std::size_t i = 0; i < orbs.size(); ++i)
        EXPECT_EQ(later[i], held[i]) << "orb " << i;

    Game->GetInput().TapKey(Next(), key_Escape);
    Game->RunFrame();
    EXPECT_FALSE(Core::IsPaused());
    EXPECT_FALSE(GameHarness::GetSpace("__pause_menu").IsValid());
    Game->RunFrames(3);
    const std::vector<Vector3> moving = where();
    unsigned moved = 0;
    for (std::size_t i = 0; i < orbs.size(); ++i)
        moved += (moving[i] - held[i]).Length() > 1e-3f;
    EXPECT_GT(moved, 0u) << "the orbs fly on";
}
