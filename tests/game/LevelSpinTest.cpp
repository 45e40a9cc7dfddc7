// Level objects without the renderer: spinning ones over a long session keep
// unit rotations, so the turning never scales their models; materializers
// make nothing.

#include "VocabularyFixture.h"

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Reflection/Class.h"
#include "Reflection/ValVariant.h"
#include "Rendering/Rendering.h"
#include "Game/C_Bridge.h"
#include "Game/C_Materializer.h"
#include "Game/C_PowerNodeInner.h"
#include "Game/C_PowerNodeOuter.h"
#include "Game/C_PowerNodeOuterShell.h"
#include "Game/C_TargetSpawner.h"

#include <cmath>
#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
class LevelSpin : public VocabularyFixture
{
protected:
    Handle<CTransform> Make(const std::string& name)
    {
        const Handle<Entity> e = MakeEntity(name);
        Handle<CTransform> transform = e->AddComponent<CTransform>();
        // A start off the axes, so every turn changes every component.
        transform->SetRotation(ZRV_Math::Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
        e->AddComponent<CModel>();
        entities.push_back(e);
        return transform;
    }

    std::vector<Handle<Entity>> entities;
};
}

TEST_F(LevelSpin, RotationsStayUnitLengthAfter100000Frames)
{
    std::vector<std::pair<std::string, Handle<CTransform>>> spinning;

    spinning.emplace_back("spawner", Make("Spawner"));
    entities.back()->AddComponent<CTargetSpawner>()->numberOfTargets = 0;
    entities.back()->AddComponent<CBoxCollider>();
    entities.back()->AddComponent<CRigidBody>(rbt_Static);

    spinning.emplace_back("shell", Make("Shell"));
    entities.back()->AddComponent<CPowerNodeOuterShell>();
    spinning.emplace_back("outer node", Make("Outer"));
    entities.back()->AddComponent<CPowerNodeOuter>()->Active = true;
    entities.back()->AddComponent<CPointLight>();
    entities.back()->AddComponent<CRigidBody>(rbt_Static);
    entities.back()->AddComponent<CSoundEmitter>();
    entities.back()->AddComponent<CBoxCollider>()->SetSensor(true);
    spinning.emplace_back("inner node", Make("Inner"));
    entities.back()->AddComponent<CPowerNodeInner>()->Active = true;
    // A released bridge past its end: the puzzle is complete and nothing else moves.
    const Handle<Entity> bridge = MakeEntity("Bridge");
    const Handle<CTransform> bridgePose = bridge->AddComponent<CTransform>();
    bridge->AddComponent<CBridge>()->Active = true;

    RunFrame(1.0 / 60.0);
    const ZRV_Math::Quaternion start = spinning.front().second->GetRotation();
    for (int i = 0; i < 100000; ++i)
        RunFrame(1.0 / 60.0);
    for (const auto& [name, transform] : spinning)
    {
        SCOPED_TRACE(name);
        EXPECT_NEAR(1.0f, transform->GetRotation().Length(), 1e-6f);
        EXPECT_NE(ZRV_Math::Quaternion(0.5f, 0.5f, 0.5f, 0.5f), transform->GetRotation());
    }
    EXPECT_NE(start, spinning.front().second->GetRotation());
    EXPECT_EQ(0.0f, bridgePose->GetPosition().z);
}

TEST_F(LevelSpin, ANaNEndNeverMovesAReleasedBridge)
{
    const Handle<Class> system = Reflection::GetType("SPowerNode").DynamicCast<Class>();
    ASSERT_TRUE(system.IsValid());
    ASSERT_TRUE(Core::SetSystemProperty(*system, "EndBridgeZPosition", ValVariant(std::nanf(""))));
    for (const char* name : {"Shell", "Outer", "Inner"})
        Make(name);
    entities[0]->AddComponent<CPowerNodeOuterShell>();
    entities[1]->AddComponent<CPowerNodeOuter>();
    entities[1]->AddComponent<CPointLight>();
    entities[1]->AddComponent<CRigidBody>(rbt_Static);
    entities[1]->AddComponent<CSoundEmitter>();
    entities[1]->AddComponent<CBoxCollider>();
    entities[2]->AddComponent<CPowerNodeInner>()->Active = true;
    const Handle<Entity> bridge = MakeEntity("Bridge");
    const Handle<CTransform> pose = bridge->AddComponent<CTransform>();
    pose->SetPosition(0, 0, -40);
    bridge->AddComponent<CBridge>()->Active = true;
    for (int i = 0; i < 10; ++i)
        RunFrame(1.0 / 60.0);
    EXPECT_EQ(-40.0f, pose->GetPosition().z);
}
}

namespace Vireo::Test
{
// No renderer in this program: a sphere is kept as data and nothing is made.
TEST_F(LevelSpin, WithoutARendererAMaterializerMakesNothingAndLeavesCleanly)
{
    ASSERT_FALSE(Rendering::GetRenderAPI().IsValid());
    const Handle<Entity> e = MakeEntity("Sphere");
    e->AddComponent<CTransform>()->SetScale(4, 1, 1);
    e->AddComponent<CMaterializer>()->ID = 3;
    RunFrame();
    RunFrame();
    EXPECT_TRUE(space->RemoveEntity("Sphere"));
    RunFrame();
    EXPECT_FALSE(space->GetEntity("Sphere").IsValid());
}
}
