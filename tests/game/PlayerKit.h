// A fixture scene of the player's second share loaded into the running game,
// with look-ups of its entities and the player's components.
#pragma once

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vireo::Test
{
class PlayerKit : public testing::Test
{
protected:
    // Loads the fixture; the entities join the systems at the end of the next frame.
    void Load(const std::string& scene)
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        loaded = game.GetFrame();
    }

    // The frame k frames after the scene's load.
    unsigned Frame(unsigned k) const { return loaded + k; }
    void RunTo(unsigned k)
    {
        while (game.GetFrame() < Frame(k))
            game.RunFrame();
    }

    static Handle<Entity> Named(const std::string& name) { return GameHarness::GetEntity("Gameplay", name); }
    static Handle<CTransform> TransformOf(const std::string& name)
    {
        const Handle<Entity> entity = Named(name);
        return entity.IsValid() ? entity->GetComponent<CTransform>() : Handle<CTransform>();
    }
    // Every live entity of that name.
    static std::vector<Handle<Entity>> AllNamed(const std::string& name)
    {
        std::vector<Handle<Entity>> found;
        const Handle<Space> space = GameHarness::GetSpace("Gameplay");
        if (!space.IsValid())
            return found;
        for (const Handle<Entity>& entity : space->GetEntities())
        {
            if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == name)
                found.push_back(entity);
        }
        return found;
    }

    GameHarness game;
    unsigned loaded = 0;
};
}
