#pragma once

// Arena pieces made in code on the harness's plain scene: an archetype with a
// transform where asked and any of the game's components by type name.

#include <gtest/gtest.h>

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_System.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Reflection/Arguments.h"
#include "Reflection/Reflection.h"
#include "Util/UniqueId.h"

#include <initializer_list>
#include <string>

namespace Vireo::Test
{
class ArenaYard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        // The yard uses the enemies' archetypes as the level left them in the registry.
        ASSERT_TRUE(game.LoadGameplay());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Harness.scene")));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
    }

    // Adds a game component by its registered name; false if none is registered.
    static bool AddGameComponent(Archetype& archetype, const char* typeName)
    {
        const Handle<Class> type = Reflection::GetType(typeName).DynamicCast<Class>();
        return type.IsValid() && archetype.AddComponent(*type, Arguments(), UniqueId::Generate()).IsValid();
    }

    UniqueId Make(const char* name, const ZRV_Math::Vector3& at, std::initializer_list<const char*> components,
                  std::initializer_list<unsigned> tags = {})
    {
        Archetype archetype;
        archetype.AddComponent<CTransform>()->SetPosition(at);
        for (const char* component : components)
            EXPECT_TRUE(AddGameComponent(archetype, component)) << component;
        for (unsigned tag : tags)
            archetype.GetTags().AddTag(tag);
        return Space::CreateEntity(space, name, archetype);
    }

    // A game system by its registered name; null when none is registered.
    static System* GameSystem(const char* typeName)
    {
        const Handle<Class> type = Reflection::GetType(typeName).DynamicCast<Class>();
        return type.IsValid() ? static_cast<System*>(Core::GetSystem(*type).GetObject()) : nullptr;
    }

    Handle<Entity> Get(const UniqueId& id) const { return space->GetEntity(id); }
    Handle<CTransform> TransformOf(const UniqueId& id) const
    {
        const Handle<Entity> entity = Get(id);
        return entity.IsValid() ? entity->GetComponent<CTransform>() : Handle<CTransform>();
    }

    GameHarness game;
    Handle<Space> space;
};
}
