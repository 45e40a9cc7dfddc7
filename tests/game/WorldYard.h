// A running game at 1/64 s on a yard with a "Camera" (a CGameCamera without a
// renderer camera, so nothing but the systems under test changes it), a
// "Player" at the origin that is only a transform, and a second space
// "Backdrop" without transforms. Entities are built in code from templates.
#pragma once

#include "FrameSteps.h"
#include "GameExpect.h"
#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"

#include <functional>
#include <string>
#include <vector>

namespace Vireo::Test
{
class WorldYard : public ::testing::Test
{
protected:
    static constexpr float k_Dt = 1.0f / 64.0f;

    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        game.SetFrameTime(k_Dt);
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("WorldYard.scene")));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
    }

    void Step(const std::function<void()>& after = nullptr) { StepWith(game, after); }
    void Steps(unsigned n) { StepFrames(game, n); }

    // A new entity of the gameplay space; it joins the systems at the frame's end.
    Handle<Entity> Spawn(const std::string& name, const Archetype& prototype)
    {
        return space->GetEntity(Space::CreateEntity(space, name, prototype));
    }

    // Every live entity of the gameplay space with that name.
    std::vector<Handle<Entity>> Named(const std::string& name) const
    {
        std::vector<Handle<Entity>> found;
        for (const Handle<Entity>& entity : space->GetEntities())
            if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == name)
                found.push_back(entity);
        return found;
    }

    GameHarness game;
    Handle<Space> space;
};
}
