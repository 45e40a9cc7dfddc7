#pragma once

// The slot yard: a floor, a plain slot, a timed slot turned to face +X, a
// slot with health, and two slots saved with their sensors. Orbs are copies
// of the shipped "Orb" archetype laid on the floor away from every sensor;
// a capture is made by handing a sensor contact records for one frame, as
// the physics step would, before the slot system reads them.

#include "GameHarness.h"
#include "PlayerYard.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Orb.h"
#include "Game/C_OrbSlot.h"
#include "Game/C_TimedOrbSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vireo::Test
{
// A binary fraction: sums of frame times are exact.
constexpr double k_SlotFrameTime = 1.0 / 64.0;
constexpr float k_SlotDt = 1.0f / 64.0f;

class SlotYardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("SlotYard.scene")));
        game.SetFrameTime(k_SlotFrameTime);
        game.RunFrames(2);
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
    }

    static Handle<Entity> Named(const std::string& name) { return GameHarness::GetEntity("Gameplay", name); }

    template <typename T>
    static Handle<T> Part(const Handle<Entity>& entity)
    {
        return entity.IsValid() ? entity->GetComponent<T>() : Handle<T>();
    }

    Handle<Entity> SensorOf(const COrbSlot& slot) const { return space->GetEntity(slot.SensorId); }

    // An orb at that point with that velocity, taken up by the orb systems
    // (two frames: it arrives, then its machine begins thrown).
    Handle<Entity> MakeOrb(const ZRV_Math::Vector3& at, const ZRV_Math::Vector3& velocity)
    {
        const Handle<Archetype> prototype = Resources::Get<Archetype>("Orb");
        EXPECT_TRUE(prototype.IsValid());
        if (!prototype.IsValid())
            return Handle<Entity>();
        const UniqueId id = Space::CreateEntity(space, "Orb", *prototype);
        const Handle<Entity> orb = space->GetEntity(id);
        orb->GetComponent<CTransform>()->SetPosition(at);
        orb->GetComponent<CRigidBody>()->SetLinearVelocity(velocity);
        game.RunFrames(2);
        EXPECT_NE(OrbMachine(orb), nullptr);
        return orb;
    }

    // An orb resting loose on the floor at (x, 0.5, z), away from every sensor:
    // its touch of the level has made it loose, so its own system asks for no state.
    Handle<Entity> LayOrb(float x, float z)
    {
        const Handle<Entity> orb = MakeOrb(ZRV_Math::Vector3(x, 0.5f, z), ZRV_Math::Vector3(0.0f, 0.0f, 0.0f));
        for (unsigned i = 0; i < 10 && orb.IsValid() && OrbMachine(orb)->GetState() != os_Loose; ++i)
            game.RunFrame();
        EXPECT_EQ(OrbMachine(orb)->GetState(), static_cast<unsigned>(os_Loose));
        return orb;
    }

    static StateMachine* OrbMachine(const Handle<Entity>& orb)
    {
        return orb->GetComponent<CStateMachineManager>()->GetStateMachine(k_OrbMachine);
    }

    static Collision Record(const Handle<Entity>& other, CollisionState state)
    {
        Collision record;
        record.EntityId = other->GetId();
        record.Tags = &other->GetTags();
        record.State = state;
        return record;
    }

    // Runs one frame whose slot pass reads these records from the sensor.
    void RunFrameWithContacts(const Handle<Entity>& sensor, std::vector<Collision> records)
    {
        game.SetBeforeFrame([&](unsigned) {
            std::vector<Collision> copy = records;
            sensor->GetComponent<CCollider>()->SetCollisions(std::move(copy));
        });
        game.RunFrame();
        game.SetBeforeFrame(nullptr);
    }

    // The orb captured by the slot in one frame (a timed slot may let it go in that frame too).
    void Capture(COrbSlot& slot, const Handle<Entity>& orb)
    {
        RunFrameWithContacts(SensorOf(slot), {Record(orb, cs_TriggerEnter)});
        ASSERT_TRUE(slot.HeldOrbId == orb->GetId() || slot.HasFlag(osf_Released));
    }

    GameHarness game;
    Handle<Space> space;
};
}
