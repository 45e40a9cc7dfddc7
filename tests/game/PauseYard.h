// Where the pause suites play: the game at 1/64 s with key taps, the posts on
// the game's sound object and the menu screens' state; and a yard with a
// clock that counts the world's time and a body that falls while it runs.
#pragma once

#include "GameHarness.h"
#include "PauseWatch.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_GUIButton.h"
#include "Game/C_TimedDeath.h"
#include "Util/Key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vireo::Test
{
constexpr std::uint32_t k_SoundObject = 0xBACDBACD;
constexpr std::uint32_t k_PauseAll = 0xA53E13A8;
constexpr std::uint32_t k_Sting = 0x4CBDDD5B;
constexpr std::uint32_t k_ResumeAll = 0x57574143;
constexpr std::uint32_t k_Hover = 0x01BAF855;
constexpr std::uint32_t k_Click = 0xFA8A6AF7;

// The game at 1/64 s with the pause menu's keys and what it shows.
class PauseSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HarnessOptions options;
        options.FrameTime = 1.0 / 64.0;
        Game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(Game->IsStarted());
    }

    void TearDown() override
    {
        Game->SetProbe(nullptr);
        Game.reset();
    }

    unsigned Next() const { return Game->GetFrame() + 1; }

    // Taps the key in the next frame and runs it and the frame of the key's
    // release; returns the frame of the press.
    unsigned Tap(Key key)
    {
        const unsigned pressed = Next();
        Game->GetInput().TapKey(pressed, key);
        Game->RunFrames(2);
        return pressed;
    }
    unsigned Escape() { return Tap(key_Escape); }

    // The events posted on the game's sound object in that frame, in order.
    std::vector<std::uint32_t> GamePosts(unsigned frame) const { return GamePosts(frame, frame); }
    // Those of the frames first to last.
    std::vector<std::uint32_t> GamePosts(unsigned first, unsigned last) const
    {
        std::vector<std::uint32_t> ids;
        for (const auto& post : Game->GetSound().GetPosts())
            if (post.Frame >= first && post.Frame <= last && post.Call.GameObject == k_SoundObject)
                ids.push_back(post.Call.EventId);
        return ids;
    }

    static unsigned Spaces(const char* name)
    {
        unsigned count = 0;
        for (const Handle<Space>& space : Core::GetSpaces())
            if (space.IsValid() && !space->IsRemoved() && space->GetName() == name)
                ++count;
        return count;
    }
    static unsigned MenuSpaces() { return Spaces("__pause_menu"); }

    // The live buttons of the screen whose hover flag is set, and its red labels.
    static std::vector<std::string> Hovered(const Handle<Space>& screen)
    {
        std::vector<std::string> names;
        for (const Handle<Entity>& entity : PauseWatch::Entities(screen))
        {
            const Handle<CGUIButton> button = GameComponent<CGUIButton>(entity, "CGUIButton");
            if (button.IsValid() && button->Hovered)
                names.push_back(entity->GetName());
        }
        return names;
    }
    static std::vector<std::string> RedLabels(const Handle<Space>& screen)
    {
        std::vector<std::string> names;
        for (const Handle<Entity>& entity : PauseWatch::Entities(screen))
        {
            const Handle<CText> text = entity->GetComponent<CText>();
            if (text.IsValid() && text->Color == ZRV_Math::Vector3(1.0f, 0.0f, 0.0f))
                names.push_back(entity->GetName());
        }
        return names;
    }

    std::unique_ptr<GameHarness> Game;
};

// The yard: a clock that counts the world's time and a body that falls.
class PauseYard : public PauseSession
{
protected:
    void SetUp() override
    {
        PauseSession::SetUp();
        ASSERT_TRUE(Game->LoadScene(GameHarness::FixturePath("PauseYard.scene")));
        Game->RunFrames(2);
        PauseWatch::Clear();
        Game->GetSound().Clear();
    }

    static float ClockLeft()
    {
        const Handle<Entity> clock = GameHarness::GetEntity("Gameplay", "Clock");
        return GameComponent<CTimedDeath>(clock, "CTimedDeath")->TimeLeft;
    }

    static float FallerHeight()
    {
        return GameHarness::GetComponent<CTransform>("Gameplay", "Faller")->GetPosition().y;
    }
};
}
