// A fixture on the shipped level: loaded in place of the first scene, its
// space and player found, and one frame run so that its entities have joined
// the systems (and its bodies the physics scene).
#pragma once

#include "GameHarness.h"

#include "Core/Core_Space.h"

#include <gtest/gtest.h>

namespace Vireo::Test
{
class LevelVisit : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadGameplay());
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        player = space->GetEntity("Player");
        ASSERT_TRUE(player.IsValid());
        game.RunFrame();
    }

    GameHarness game;
    Handle<Space> space;
    Handle<Entity> player;
};
}
