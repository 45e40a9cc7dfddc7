#pragma once
// A running game on a yard with a far floor, for the combat suites: units are
// built in code from templates, and the fixture records the death and
// explosion events each frame hands to the gameplay space.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/DeathEvent.h"
#include "Game/EventAs.h"
#include "Game/ExplosionEvent.h"
#include "GameHarness.h"

namespace Vireo::Test
{
struct SeenDeath
{
    unsigned Frame;
    DeathEvent Record;
};

struct SeenExplosion
{
    unsigned Frame;
    ExplosionEvent Record;
};

class CombatTest : public ::testing::Test
{
protected:
    // Binary frame times keep the counted times exact.
    static constexpr double k_FrameTime = 1.0 / 64.0;

    void SetUp() override
    {
        HarnessOptions options;
        options.FrameTime = k_FrameTime;
        game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game->IsStarted());
        ASSERT_TRUE(game->LoadScene(GameHarness::FixturePath("CombatYard.scene")));
        // The yard has no death effect; left loaded by the first scene it would
        // hold the world still after every spider bot's death.
        Resources::Unload(ResourceType::Archetype, "FX_Explosion_Small");
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        game->SetProbe([this](unsigned frame) {
            for (Event* event : EventDispatcher::GetEvents("Gameplay", 1))
            {
                if (const DeathEvent* death = EventAs<DeathEvent>(event))
                    deaths.push_back({frame, *death});
                if (const ExplosionEvent* blast = EventAs<ExplosionEvent>(event))
                    explosions.push_back({frame, *blast});
            }
            if (probe)
                probe(frame);
        });
    }

    void TearDown() override
    {
        if (game)
            game->SetProbe(nullptr);
        game.reset();
    }

    UniqueId Spawn(const std::string& name, const Archetype& prototype)
    {
        return Space::CreateEntity(space, name, prototype);
    }

    Handle<Entity> Get(const UniqueId& id) const { return space->GetEntity(id); }

    // Every live entity of the gameplay space with that name.
    std::vector<Handle<Entity>> Named(const std::string& name) const
    {
        std::vector<Handle<Entity>> found;
        for (const Handle<Entity>& entity : space->GetEntities())
        {
            if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == name)
                found.push_back(entity);
        }
        return found;
    }

    std::unique_ptr<GameHarness> game;
    Handle<Space> space;
    std::vector<SeenDeath> deaths;
    std::vector<SeenExplosion> explosions;
    // Runs in the probe after the events are recorded: after every game system, before physics.
    std::function<void(unsigned frame)> probe;
};
}
