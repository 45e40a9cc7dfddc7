// A play session through the level objects of the shipped scene: a rock
// broken by a thrown orb and a piece split by a dive, the gallery's targets
// shot down and its gate rising, two throws through the power node bringing
// the bridge, and the double door swinging open once its sentries are dead.

#include <gtest/gtest.h>

#include "FrameSteps.h"
#include "GameHarness.h"
#include "LevelVisit.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Bridge.h"
#include "Game/C_Destructable.h"
#include "Game/C_PrototypeDoors.h"
#include "Game/C_TargetSpawner.h"
#include "Util/Key.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Dt = 1.0f / 60.0f;

class LevelSession : public LevelVisit
{
protected:
    void SetUp() override
    {
        LevelVisit::SetUp();
        if (HasFatalFailure())
            return;
        orb = Resources::Get<Archetype>("Orb");
        ASSERT_TRUE(orb.IsValid());
    }

    std::vector<Handle<Entity>> Named(const std::string& name) const
    {
        std::vector<Handle<Entity>> out;
        for (const Handle<Entity>& e : space->GetEntities())
            if (e.IsValid() && !e.IsRemoved() && e->GetName() == name)
                out.push_back(e);
        return out;
    }
    bool Alive(const std::string& name) const
    {
        const Handle<Entity> e = space->GetEntity(name);
        return e.IsValid() && !e.IsRemoved();
    }
    Vector3 At(const Handle<Entity>& e) const { return e->GetComponent<CTransform>()->GetWorldPosition(); }
    // An orb from the shipped archetype, flying from `from` at `velocity`. The
    // player's launcher counts its orb as out, as after a throw of his own:
    // while it is ready, every orb is drawn into circling him.
    Handle<Entity> Throw(const Vector3& from, const Vector3& velocity)
    {
        if (StateMachine* launcher = player->GetComponent<CStateMachineManager>()->GetStateMachine(1))
            launcher->SetState(1);
        const Handle<CTransform> start = orb->GetComponent<CTransform>();
        const Vector3 kept = start->GetPosition();
        start->SetPosition(from);
        const Handle<Entity> thrown = space->GetEntity(Space::CreateEntity(space, "ThrownOrb", *orb));
        start->SetPosition(kept);
        thrown->GetComponent<CRigidBody>()->SetLinearVelocity(velocity);
        return thrown;
    }
    void PlacePlayer(const Vector3& at)
    {
        player->GetComponent<CTransform>()->SetPosition(at);
        player->GetComponent<CRigidBody>()->SetLinearVelocity(Vector3(0, 0, 0));
    }
    template <class Done>
    unsigned RunUntil(unsigned limit, Done done)
    {
        unsigned frames = 0;
        while (!done() && frames < limit)
        {
            game.RunFrame();
            ++frames;
        }
        return frames;
    }

    Handle<Archetype> orb;
};
}

TEST_F(LevelSession, ARockShattersUnderAThrownOrbAndADiveSplitsOneOfItsPieces)
{
    // Out of the rocks' grace first.
    game.RunFrames(65);
    const Handle<Entity> rock = space->GetEntity("Rock1");
    ASSERT_TRUE(rock.IsValid());
    const Vector3 rockAt = At(rock);
    const Handle<Entity> thrown = Throw(rockAt + Vector3(0, 0, 6), Vector3(0, 0, -20));
    // Five units to its surface at 20 a second.
    const unsigned flight = RunUntil(40, [&] { return !Named("BabyRock").empty(); });
    // Called back at once: an orb still touching a breaking rock breaks it again.
    space->RemoveEntity(thrown->GetId());
    EXPECT_LT(flight, 25u);
    EXPECT_EQ(4u, Named("BabyRock").size());
    game.SaveFrame("RockBroken");
    // Its faces drift apart for a second from the next frame on, then it is gone.
    game.RunFrame();
    const Handle<MeshEffectsMaterial> faces =
        rock->GetComponent<CModel>()->GetMaterial("FaceSeparation").DynamicCast<MeshEffectsMaterial>();
    ASSERT_TRUE(faces.IsValid());
    game.RunFrames(30);
    EXPECT_NEAR(20.0f * 30.0f * k_Dt, faces->GetFaceDisplacement(), 0.5f);
    EXPECT_LE(RunUntil(40, [&] { return !Alive("Rock1"); }), 31u);
    EXPECT_FALSE(Alive("Rock1"));

    // A piece, out of its own grace, meets the diving player.
    game.RunFrames(40);
    const std::vector<Handle<Entity>> pieces = Named("BabyRock");
    ASSERT_FALSE(pieces.empty());
    const Handle<Entity> piece = pieces.front();
    const Handle<CDestructable> pieceData = GameComponent<CDestructable>(piece, "CDestructable");
    EXPECT_EQ(2, pieceData->BabyCount);
    const size_t before = pieces.size();
    StateMachine* body = player->GetComponent<CStateMachineManager>()->GetStateMachine(0);
    ASSERT_NE(nullptr, body);
    unsigned frames = 0;
    while (pieceData->BreakTimer < 0.0f && frames++ < 30)
        StepWith(game, [&] {
            PlacePlayer(At(piece));
            body->SetState(3);
        });
    EXPECT_GT(pieceData->BreakTimer, 0.0f);
    // At least the two smaller pieces of the split one.
    EXPECT_GE(Named("BabyRock").size(), before + 2);
}

TEST_F(LevelSession, TheGallerysTargetsFallToThreeThrowsAndItsGateRises)
{
    const Handle<Entity> spawner = space->GetEntity("TargetSpawner");
    ASSERT_TRUE(spawner.IsValid());
    const Handle<CTargetSpawner> count = GameComponent<CTargetSpawner>(spawner, "CTargetSpawner");
    const Handle<CTransform> gate = space->GetEntity("GalleryGate")->GetComponent<CTransform>();
    const float closed = gate->GetPosition().y;
    // The player comes down into the gallery, within the spawner's radius.
    StepWith(game, [&] { PlacePlayer(Vector3(0, 0.6f, -116)); });
    std::vector<size_t> counts;
    for (int i = 0; i < 6; ++i)
    {
        game.RunFrame();
        counts.push_back(Named("GeneratedTarget").size());
    }
    // One a frame, up to the three it wants.
    const size_t first = size_t(std::find(counts.begin(), counts.end(), 1u) - counts.begin());
    ASSERT_LE(first + 3, counts.size());
    EXPECT_EQ(std::vector<size_t>({1, 2, 3}), std::vector<size_t>(counts.begin() + long(first), counts.begin() + long(first) + 3));
    EXPECT_EQ(3u, counts.back());
    const std::vector<Handle<Entity>> targets = Named("GeneratedTarget");
    ASSERT_EQ(3u, targets.size());
    game.RunFrames(30);
    for (const Handle<Entity>& target : targets)
    {
        EXPECT_NEAR(1.3f, At(target).y, 1e-4f);
        EXPECT_GT(target->GetComponent<CTransform>()->GetScale().x, 0.05f);
    }
    game.SaveFrame("GalleryTargets");
    EXPECT_EQ(closed, gate->GetPosition().y);

    // One throw at each, from the gallery's near side.
    for (const Handle<Entity>& target : targets)
    {
        const Vector3 at = At(target);
        Throw(Vector3(at.x, 1.3f, at.z + 5.0f), Vector3(0, 0, -20));
        game.RunFrames(20);
    }
    // Each is removed two seconds after its hit.
    EXPECT_LE(RunUntil(150, [&] { return Named("GeneratedTarget").empty(); }), 150u);
    EXPECT_TRUE(Named("GeneratedTarget").empty());
    EXPECT_EQ(0, count->numberOfTargets);
    game.RunFrames(10);
    EXPECT_GT(gate->GetPosition().y, closed + 0.9f);
    game.SaveFrame("GalleryGateOpen");
}

TEST_F(LevelSession, TwoThrowsThroughThePowerNodeBringTheBridgeAcrossTheGap)
{
    const Handle<Entity> outer = space->GetEntity("PowerNodeOuter");
    const Handle<Entity> bridge = space->GetEntity("Bridge");
    ASSERT_TRUE(outer.IsValid() && bridge.IsValid());
    const Vector3 node = At(outer);
    const float start = bridge->GetComponent<CTransform>()->GetPosition().z;
    for (int i = 0; i < 2; ++i)
    {
        Throw(node + Vector3(0, 0, 6), Vector3(0, 0, -20));
        game.RunFrames(40);
    }
    EXPECT_TRUE(GameComponent<CBridge>(bridge, "CBridge")->Active);
    EXPECT_GT(bridge->GetComponent<CTransform>()->GetPosition().z, start);
    game.RunFrames(120);
    // It slides 0.25 a frame until its z passes -204.75: it then spans the gap.
    const float z = bridge->GetComponent<CTransform>()->GetPosition().z;
    EXPECT_GT(z, -204.75f);
    EXPECT_LE(z, -204.5f + 1e-3f);
}

TEST_F(LevelSession, TheDoubleDoorSwingsOpenOnceItsSentriesAreDead)
{
    ASSERT_EQ(2u, Named("SentryDoorRight").size() + Named("SentryDoorLeft").size());
    const Handle<CPrototypeDoors> right =
        GameComponent<CPrototypeDoors>(space->GetEntity("PrototypeDoorRight"), "CPrototypeDoors");
    ASSERT_TRUE(right.IsValid());
    game.RunFrames(60);
    EXPECT_EQ(0.0f, right->OpenElapsed);
    // The player stands back from the doorway, the camera looking past him at it.
    StepWith(game, [&] { PlacePlayer(Vector3(12, 0.6f, -306)); });
    game.RunFrames(60);
    game.SaveFrame("DoorsClosed");
    // The developer key kills every sentry.
    game.GetInput().TapKey(game.GetFrame() + 1, key_K);
    EXPECT_LE(RunUntil(120, [&] { return !Alive("SentryDoorRight") && !Alive("SentryDoorLeft"); }), 120u);
    RunUntil(300, [&] { return right->OpenElapsed > right->OpenSpeed; });
    EXPECT_GT(right->OpenElapsed, 3.0f);
    game.RunFrames(5);
    game.SaveFrame("DoorsOpen");
}
