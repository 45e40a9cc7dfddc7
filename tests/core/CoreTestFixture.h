#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Reflection/Reflection.h"

namespace Vireo::Test
{
// A running Core with one empty space named "Test".
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reflection::Initialize();
        Core::Initialize();
        space = Core::AddSpace("Test", UniqueId::Generate());
        ASSERT_TRUE(space.IsValid());
    }

    void TearDown() override
    {
        space = Handle<Space>();
        Core::Uninitialize();
    }

    // An entity of that name carrying a transform.
    Handle<Entity> MakeEntity(const std::string& name)
    {
        Handle<Entity> entity = space->AddEntity(name, UniqueId::Generate());
        entity->AddComponent<CTransform>();
        return entity;
    }

    // A component from the engine allocator, as entities expect to free it.
    template <typename T, typename... Args>
    static T* Make(Args&&... args)
    {
        return New::Construct<T>(Core::GetAllocator(), std::forward<Args>(args)...);
    }

    static Handle<CTransform> TransformOf(const Handle<Entity>& entity)
    {
        return entity->GetComponent<CTransform>();
    }

    Handle<Space> space;
};
}
