// The yard the pause suites play in: a clock that counts the world's time and
// a body that falls while the world runs, loaded at 1/64 s; Escape taps and
// the posts on the game's sound object.
#pragma once

#include "GameHarness.h"
#include "PauseWatch.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Game/C_TimedDeath.h"
#include "Util/Key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Vireo::Test
{
constexpr std::uint32_t k_SoundObject = 0xBACDBACD;
constexpr std::uint32_t k_PauseAll = 0xA53E13A8;
constexpr std::uint32_t k_Sting = 0x4CBDDD5B;
constexpr std::uint32_t k_ResumeAll = 0x57574143;
constexpr std::uint32_t k_Hover = 0x01BAF855;
constexpr std::uint32_t k_Click = 0xFA8A6AF7;

class PauseYard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HarnessOptions options;
        options.FrameTime = 1.0 / 64.0;
        Game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(Game->IsStarted());
        ASSERT_TRUE(Game->LoadScene(GameHarness::FixturePath("PauseYard.scene")));
        Game->RunFrames(2);
        PauseWatch::Clear();
        Game->GetSound().Clear();
    }

    void TearDown() override { Game.reset(); }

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

    static float ClockLeft()
    {
        const Handle<Entity> clock = GameHarness::GetEntity("Gameplay", "Clock");
        return GameComponent<CTimedDeath>(clock, "CTimedDeath")->TimeLeft;
    }

    static float FallerHeight()
    {
        return GameHarness::GetComponent<CTransform>("Gameplay", "Faller")->GetPosition().y;
    }

    std::unique_ptr<GameHarness> Game;
};
}
