#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Core/PhysicsIntegration/Core_SPhysics.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"

namespace Vireo::Test
{
// A running Core with one space, its physics system and frames of a chosen length.
class PhysicsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Frametime::SetManualDeltaTime(0.0);
        Frametime::Initialize();
        Reflection::Initialize();
        Core::Initialize();
        space = Core::AddSpace("Test", UniqueId::Generate());
        ASSERT_TRUE(space.IsValid());
        physics = SPhysics::GetInstance();
        ASSERT_NE(nullptr, physics);
    }

    void TearDown() override
    {
        space = Handle<Space>();
        Core::Uninitialize();
        Frametime::UseRealTime();
    }

    // Frames of the given number of fixed steps each.
    static void Frames(int count, unsigned stepsPerFrame = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            Frametime::SetManualDeltaTime(stepsPerFrame * Frametime::k_FixedDeltaTime);
            Frametime::Measure();
            Core::Update();
        }
    }

    // An entity with a transform at the position and a rigid body of the type; it joins the systems at the next frame.
    Handle<Entity> MakeBody(const std::string& name, const ZRV_Math::Vector3& position,
                            RigidBodyType type = rbt_Dynamic, Handle<Space> in = Handle<Space>())
    {
        Handle<Space> target = in.IsValid() ? in : space;
        Handle<Entity> entity = target->AddEntity(name, UniqueId::Generate());
        entity->AddComponent<CTransform>()->SetPosition(position);
        entity->AddComponent<CRigidBody>(type);
        return entity;
    }

    // A static ground box whose top face lies at y = 0 (half extents 5, 0.5, 5).
    Handle<Entity> MakeGround()
    {
        Handle<Entity> ground = MakeBody("Ground", ZRV_Math::Vector3(0.0f, -0.5f, 0.0f), rbt_Static);
        ground->AddComponent<CBoxCollider>(ZRV_Math::Vector3(5.0f, 0.5f, 5.0f));
        return ground;
    }

    static Handle<CTransform> TransformOf(const Handle<Entity>& entity) { return entity->GetComponent<CTransform>(); }
    static Handle<CRigidBody> BodyOf(const Handle<Entity>& entity) { return entity->GetComponent<CRigidBody>(); }
    static Handle<CCollider> ColliderOf(const Handle<Entity>& entity) { return entity->GetComponent<CCollider>(); }

    // A two-body query record naming a's and b's transforms and rigid bodies.
    template <typename Query>
    static Query Between(const Handle<Entity>& a, const Handle<Entity>& b)
    {
        Query query;
        query.TransformA = TransformOf(a);
        query.RigidBodyA = BodyOf(a);
        query.TransformB = TransformOf(b);
        query.RigidBodyB = BodyOf(b);
        return query;
    }

    SPhysics::BodyRecord* RecordOf(const Handle<Entity>& entity) { return physics->FindRecord(entity->GetId()); }

    Handle<Space> space;
    SPhysics* physics = nullptr;
};
}
