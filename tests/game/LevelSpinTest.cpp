// Spinning level objects over a long session: their stored rotations stay
// unit length, so the turning never scales their models.

#include "VocabularyFixture.h"

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_Bridge.h"
#include "Game/C_PowerNodeInner.h"
#include "Game/C_PowerNodeOuter.h"
#include "Game/C_PowerNodeOuterShell.h"
#include "Game/C_TargetSpawner.h"

#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
// Builds bare spinning objects without a scene. Make appends each entity to a list, and the test
// then adds the object's own components through the list's last element, so those lines must
// follow their Make call before the next one.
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
    // Zero is also the count the gallery test reads once its targets are all gone.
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
    // No position is set: the transform's default has to lie beyond z -204.75, where the bridge
    // stops sliding.
    bridge->AddComponent<CTransform>();
    bridge->AddComponent<CBridge>()->Active = true;

    // One frame runs before the spawner's rotation is sampled, so the last check compares against
    // a running object, not the authored start.
    RunFrame(1.0 / 60.0);
    const ZRV_Math::Quaternion start = spinning.front().second->GetRotation();
    // About 28 minutes at 60 frames a second. A length error of 1e-7 a frame, if it piled up,
    // would reach 0.01, far over the 1e-6 allowed.
    for (int i = 0; i < 100000; ++i)
        RunFrame(1.0 / 60.0);
    for (const auto& [name, transform] : spinning)
    {
        SCOPED_TRACE(name);
        EXPECT_NEAR(1.0f, transform->GetRotation().Length(), 1e-6f);
        // The starting quaternion is itself unit length (4 x 0.25 = 1), so an object that never
        // turned would pass the length check alone.
        EXPECT_NE(ZRV_Math::Quaternion(0.5f, 0.5f, 0.5f, 0.5f), transform->GetRotation());
    }
    EXPECT_NE(start, spinning.front().second->GetRotation());
}
}
