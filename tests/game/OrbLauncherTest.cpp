// The orb cycle in a small yard: a standing launcher tagged as the player,
// a targetable dummy 20 ahead, an environment wall to its right and a plain
// crate to its left. The launcher machine is driven as the player's state
// system drives it: each request takes effect at the next frame's switch.

#include "GameExpect.h"
#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Particles/Core_ParticleEmitter.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Orb.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_PlayerState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::GameHarness;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

namespace
{
// A binary fraction: sums of frame times stay exact, so bounds are met exactly.
constexpr double k_FrameTime = 1.0 / 64.0;
constexpr float k_Dt = 1.0f / 64.0f;
const Vector3 k_LauncherAt(0.0f, 1.0f, 0.0f);
const Vector3 k_DummyAt(0.0f, 1.0f, 20.0f);

// The game's components of an entity: the module keeps its classes' run-time
// type information to itself, so the registered name finds them and the cast is static.
Handle<COrbLauncher> LauncherOf(const Handle<Entity>& entity)
{
    return entity->GetComponent("COrbLauncher").StaticCast<COrbLauncher>();
}

Handle<COrb> OrbOf(const Handle<Entity>& entity)
{
    return entity->GetComponent("COrb").StaticCast<COrb>();
}

class OrbYard : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("OrbYard.scene")));
        game.SetFrameTime(k_FrameTime);
        game.RunFrames(2);
        thrower = GameHarness::GetEntity("Gameplay", "Thrower");
        ASSERT_TRUE(thrower.IsValid());
        launcher = LauncherOf(thrower);
        ASSERT_TRUE(launcher.IsValid());
        machines = thrower->GetComponent<CStateMachineManager>();
        ASSERT_NE(Machine(), nullptr);
        ASSERT_EQ(Machine()->GetState(), ols_Ready);
    }

    StateMachine* Machine() const { return machines->GetStateMachine(k_OrbLauncherMachine); }

    // Requests a launcher state and runs the frame in which it begins.
    void Begin(unsigned state)
    {
        Machine()->SetState(state);
        game.RunFrame();
        ASSERT_EQ(Machine()->GetStateBegin(), state);
    }

    // Draws for that many frames (the first is the one drawing begins in), then fires.
    void DrawAndFire(unsigned frames)
    {
        Begin(ols_Drawing);
        game.RunFrames(frames - 1);
        Begin(ols_Fire);
    }

    void Face(const Quaternion& rotation) { thrower->GetComponent<CTransform>()->SetRotation(rotation); }

    Handle<Entity> Orb() const { return GameHarness::GetSpace("Gameplay")->GetEntity(launcher->OrbId); }
    StateMachine* OrbMachine() const
    {
        return Orb()->GetComponent<CStateMachineManager>()->GetStateMachine(k_OrbMachine);
    }

    // Fires an orb and runs until it lies loose and still on the floor.
    void LayALooseOrb()
    {
        DrawAndFire(1);
        game.RunFrames(120);
        ASSERT_TRUE(Orb().IsValid());
        ASSERT_EQ(OrbMachine()->GetState(), os_Loose);
    }

    // Machine 0 of the launcher entity as the player's body: in Recall.
    StateMachine& BodyInRecall()
    {
        StateMachine& body = machines->CreateStateMachine(k_PlayerBodyMachine, pbs_Recall);
        game.RunFrame();
        EXPECT_EQ(body.GetState(), pbs_Recall);
        return body;
    }

    // A recall just ended (ready requested): the launcher is ready next frame, the body Idle the one after.
    void ExpectReadyThenIdle(const StateMachine& body)
    {
        EXPECT_EQ(Machine()->GetNextState(), ols_Ready);
        game.RunFrame();
        EXPECT_EQ(Machine()->GetStateBegin(), ols_Ready);
        EXPECT_EQ(body.GetNextState(), pbs_Idle);
        game.RunFrame();
        EXPECT_EQ(body.GetStateBegin(), pbs_Idle);
    }

    GameHarness game;
    Handle<Entity> thrower;
    Handle<COrbLauncher> launcher;
    Handle<CStateMachineManager> machines;
};

// The shipped orb: what the launcher and the orb system need, a cyan sphere, and the locator off until a recall.
TEST(OrbArchetype, CarriesWhatAnOrbNeeds)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    const Handle<Archetype> orb = Resources::Get<Archetype>("Orb");
    ASSERT_TRUE(orb.IsValid());
    EXPECT_TRUE(orb->GetTags().HasTag(8));
    ASSERT_TRUE(OrbOf(orb).IsValid());
    EXPECT_EQ(OrbOf(orb)->TimeInAir, 0.5f);
    ExpectNear(orb->GetComponent<CTransform>()->GetScale(), Vector3(0.5f, 0.5f, 0.5f));
    const Handle<CRigidBody> body = orb->GetComponent<CRigidBody>();
    ASSERT_TRUE(body.IsValid());
    EXPECT_EQ(body->GetRigidBodyType(), rbt_Dynamic);
    EXPECT_EQ(body->GravityScale, 0.0f);
    const Handle<CSphereCollider> collider = orb->GetComponent<CSphereCollider>();
    ASSERT_TRUE(collider.IsValid());
    EXPECT_FALSE(collider->GetSensor());
    EXPECT_EQ(collider->RayCastLayers, 1u);
    EXPECT_TRUE(orb->GetComponent<CStateMachineManager>().IsValid());

    const Handle<CParticleSystem> particles = orb->GetComponent<CParticleSystem>();
    ASSERT_TRUE(particles.IsValid());
    ASSERT_EQ(particles->GetEmitters().size(), 1u);
    const Handle<ParticleEmitter>& locator = particles->GetEmitters()[0].Emitter;
    ASSERT_TRUE(locator.IsValid());
    EXPECT_EQ(locator, Resources::Get<ParticleEmitter>("OrbLocator"));
    EXPECT_EQ(locator->GetEmissionAmount(), 0u);
    EXPECT_TRUE(locator->GetLoop());
    ASSERT_TRUE(locator->GetTexture().IsValid());
    EXPECT_EQ(locator->GetTexture()->GetResourceName(), "Particle_Dot");

    const Handle<CModel> model = orb->GetComponent<CModel>();
    ASSERT_TRUE(model.IsValid());
    ASSERT_TRUE(model->GetModel().IsValid());
    EXPECT_EQ(model->GetModel()->GetResourceName(), "default_sphere");
    const Handle<PhongMaterial> material = model->GetMaterial("initialShadingGroup").DynamicCast<PhongMaterial>();
    ASSERT_TRUE(material.IsValid());
    const Vector3& diffuse = material->GetDiffuse();
    EXPECT_LT(diffuse.x, 0.2f);
    EXPECT_GT(diffuse.y, 0.7f);
    EXPECT_GT(diffuse.z, 0.7f);
}

struct DrawCase
{
    const char* name;
    float drawTimeMax;
    unsigned frames;
    float timer;
};

TEST_F(OrbYard, TheDrawTimerGrowsByTheFrameTimeUpToItsCeiling)
{
    const DrawCase cases[] = {
        {"first drawing frame", 0.75f, 1, k_Dt},
        {"part way", 0.75f, 10, 10 * k_Dt},
        {"reaching the ceiling", 0.75f, 48, 0.75f},
        {"held past it", 0.75f, 60, 0.75f},
        {"no ceiling: full at once", 0.0f, 1, 0.0f},
    };
    for (const DrawCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        launcher->DrawTimeMax = c.drawTimeMax;
        Begin(ols_Drawing);
        game.RunFrames(c.frames - 1);
        EXPECT_EQ(launcher->DrawTimer, c.timer);
        Begin(ols_Ready);
    }
}

struct ShotCase
{
    const char* name;
    unsigned frames;
    bool sweet;
    float speed;
};

// A window of [0.5, 0.625] s: both ends count, and a full draw held past the end leaves it.
TEST_F(OrbYard, TheSweetSpotIncludesBothEndsAndPicksTheSpeed)
{
    launcher->SweetSpotEnd = 0.625f;
    const ShotCase cases[] = {
        {"just before the start", 31, false, 20.0f},
        {"at the start", 32, true, 100.0f},
        {"at the end", 40, true, 100.0f},
        {"just after the end", 41, false, 20.0f},
        {"a full draw past the end", 60, false, 20.0f},
    };
    for (const ShotCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DrawAndFire(c.frames);
        EXPECT_EQ(launcher->InSweetSpot, c.sweet);
        ASSERT_TRUE(Orb().IsValid());
        // A full draw aims above the dummy; the shorter ones straight ahead.
        const Vector3 aim = c.frames >= 48 ? Vector3(0.0f, 2.0f, 20.0f).Normalized() : Vector3(0.0f, 0.0f, 1.0f);
        ExpectNear(Orb()->GetComponent<CRigidBody>()->GetLinearVelocity(), aim * c.speed);
        GameHarness::GetSpace("Gameplay")->RemoveEntity(launcher->OrbId);
        Begin(ols_Ready);
    }
}

// Facing +x: the orb appears 2 ahead and 2 up, knows its launcher, and the launcher has it out.
TEST_F(OrbYard, AFiredOrbStartsTwoAheadAndTwoUpOwnedByItsLauncher)
{
    Face(Quaternion(0.70710677f, 0.0f, 0.70710677f, 0.0f));
    DrawAndFire(5);
    const Handle<Entity> orb = Orb();
    ASSERT_TRUE(orb.IsValid());
    EXPECT_EQ(orb->GetName(), "Orb");
    EXPECT_TRUE(orb->GetTags().HasTag(8));
    ExpectNear(orb->GetComponent<CTransform>()->GetPosition(), Vector3(2.0f, 3.0f, 0.0f));
    ExpectNear(orb->GetComponent<CRigidBody>()->GetLinearVelocity(), Vector3(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(OrbOf(orb)->LauncherId, thrower->GetId());
    EXPECT_EQ(Machine()->GetNextState(), ols_OrbOut);
    game.RunFrame();
    EXPECT_EQ(Machine()->GetStateBegin(), ols_OrbOut);
    ASSERT_NE(OrbMachine(), nullptr);
    EXPECT_EQ(OrbMachine()->GetStateBegin(), os_Thrown);
}

bool HasLine(const std::vector<ZRV_CORE::DebugVertex>& lines, const Vector3& from, const Vector3& to)
{
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    {
        const Vector3& a = lines[i].Position;
        const Vector3& b = lines[i + 1].Position;
        if ((a - from).Length() < 1e-4f && (b - to).Length() < 1e-4f)
            return true;
    }
    return false;
}

TEST_F(OrbYard, AFullDrawLocksOnWithALineEachFrameAndAimsTwoAboveTheTarget)
{
    const Vector3 eye = k_LauncherAt + LaunchOffset;
    Begin(ols_Drawing);
    for (unsigned frame = 1; frame < 47; ++frame)
    {
        game.RunFrame();
        ASSERT_FALSE(HasLine(game.GetDebugLines(), eye, k_DummyAt)) << "drawing frame " << frame + 1;
        ExpectNear(launcher->AimDirection, Vector3(0.0f, 0.0f, 1.0f));
    }
    for (unsigned frame = 47; frame < 52; ++frame)
    {
        game.RunFrame();
        ASSERT_TRUE(HasLine(game.GetDebugLines(), eye, k_DummyAt)) << "drawing frame " << frame + 1;
    }
    // From the launcher's origin, not the spawn point, to 2 above the dummy's origin.
    const Vector3 aim = (k_DummyAt + LaunchOffset - k_LauncherAt).Normalized();
    ExpectNear(launcher->AimDirection, aim);
    Begin(ols_Fire);
    EXPECT_FALSE(HasLine(game.GetDebugLines(), eye, k_DummyAt));
    ExpectNear(Orb()->GetComponent<CRigidBody>()->GetLinearVelocity(), aim * 100.0f, 1e-3f);
}

TEST_F(OrbYard, AThrownOrbFallsLooseOnlyOnceItsFlightTimeIsBelowZero)
{
    // Away from everything: only the flight time can end this flight.
    Face(Quaternion(0.0f, 0.0f, 1.0f, 0.0f));
    DrawAndFire(1);
    game.RunFrames(32);
    const Handle<COrb> orb = OrbOf(Orb());
    EXPECT_EQ(orb->TimeInAir, 0.0f);
    EXPECT_EQ(OrbMachine()->GetState(), os_Thrown);
    EXPECT_EQ(OrbMachine()->GetNextState(), StateMachine::k_NoState);
    game.RunFrame();
    EXPECT_EQ(orb->TimeInAir, -k_Dt);
    EXPECT_EQ(OrbMachine()->GetNextState(), os_Loose);
    game.RunFrame();
    EXPECT_EQ(OrbMachine()->GetStateBegin(), os_Loose);
    EXPECT_EQ(Orb()->GetComponent<CRigidBody>()->GravityScale, 10.0f);
    EXPECT_FALSE(Orb()->GetComponent<CCollider>()->GetSensor());
}

struct ContactCase
{
    const char* name;
    Quaternion facing;
    const char* struck;
    unsigned state;
};

TEST_F(OrbYard, OnlyTheEnvironmentEndsAFlightEarly)
{
    const ContactCase cases[] = {
        {"the wall, tagged environment", Quaternion(0.70710677f, 0.0f, 0.70710677f, 0.0f), "Wall", os_Loose},
        {"the crate, untagged", Quaternion(0.70710677f, 0.0f, -0.70710677f, 0.0f), "Crate", os_Thrown},
    };
    for (const ContactCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Face(c.facing);
        DrawAndFire(1);
        const UniqueId struck = GameHarness::GetEntity("Gameplay", c.struck)->GetId();
        bool touched = false;
        // 25 frames: the wall is reached in about 10, the flight time lasts 32.
        game.RunFrames(25, [&](unsigned) {
            for (const Collision& collision : Orb()->GetComponent<CCollider>()->GetCollisions())
                touched = touched || (collision.EntityId == struck && collision.State == cs_CollisionEnter);
        });
        EXPECT_TRUE(touched);
        EXPECT_EQ(OrbMachine()->GetState(), c.state);
        GameHarness::GetSpace("Gameplay")->RemoveEntity(launcher->OrbId);
        Begin(ols_Ready);
    }
}

TEST_F(OrbYard, ALooseOrbLosesThreePercentOfItsVelocityEachFrame)
{
    Face(Quaternion(0.0f, 0.0f, 1.0f, 0.0f));
    DrawAndFire(1);
    game.RunFrames(34);
    ASSERT_EQ(OrbMachine()->GetState(), os_Loose);
    const Handle<CRigidBody> body = Orb()->GetComponent<CRigidBody>();
    Vector3 before;
    std::vector<std::pair<Vector3, Vector3>> frames;
    game.SetBeforeFrame([&](unsigned) { before = body->GetLinearVelocity(); });
    game.SetProbe([&](unsigned) { frames.emplace_back(before, body->GetLinearVelocity()); });
    game.RunFrames(6);
    game.SetProbe(nullptr);
    game.SetBeforeFrame(nullptr);
    ASSERT_EQ(frames.size(), 6u);
    for (const auto& frame : frames)
    {
        EXPECT_GT(frame.first.Length(), 1.0f);
        ExpectNear(frame.second, frame.first * 0.97f);
    }
}

TEST_F(OrbYard, WalkingIntoALooseOrbPicksItUpAndReadiesTheLauncher)
{
    LayALooseOrb();
    const UniqueId orbId = launcher->OrbId;
    const Vector3 lying = Orb()->GetComponent<CTransform>()->GetPosition();
    EXPECT_NEAR(lying.y, 0.5f, 0.05f);
    thrower->GetComponent<CTransform>()->SetPosition(Vector3(lying.x, 1.0f, lying.z));
    unsigned removedAt = 0, readyAt = 0;
    game.RunFrames(5, [&](unsigned frame) {
        if (removedAt == 0 && !GameHarness::GetSpace("Gameplay")->GetEntity(orbId).IsValid())
            removedAt = frame;
        if (Machine()->GetStateBegin() == ols_Ready)
            readyAt = frame;
    });
    ASSERT_NE(removedAt, 0u);
    EXPECT_EQ(readyAt, removedAt + 1);
}

struct RecallTrace
{
    std::vector<Vector3> positions;
    std::vector<unsigned> locator;
};

class OrbRecall : public OrbYard
{
protected:
    Handle<ParticleEmitter> Locator() const { return Resources::Get<ParticleEmitter>("OrbLocator"); }

    // Requests the recall and follows the orb until it is gone, frame by frame at the probe.
    RecallTrace Recall(unsigned maxFrames)
    {
        RecallTrace trace;
        const UniqueId orbId = launcher->OrbId;
        // Held, not looked up: the space lets go of the orb in the frame that removes it.
        const Handle<CTransform> transform = Orb()->GetComponent<CTransform>();
        const Handle<CStateMachineManager> orbMachines = Orb()->GetComponent<CStateMachineManager>();
        game.SetProbe([&](unsigned) {
            if (!transform.IsValid() || !orbMachines.IsValid() ||
                orbMachines->GetStateMachine(k_OrbMachine)->GetState() != os_Recalling)
                return;
            trace.positions.push_back(transform->GetPosition());
            trace.locator.push_back(Locator()->GetEmissionAmount());
        });
        Begin(ols_RecallRequested);
        for (unsigned frame = 0; frame < maxFrames && GameHarness::GetSpace("Gameplay")->GetEntity(orbId).IsValid();
             ++frame)
            game.RunFrame();
        game.SetProbe(nullptr);
        EXPECT_FALSE(GameHarness::GetSpace("Gameplay")->GetEntity(orbId).IsValid());
        return trace;
    }
};

// With frame time dt the orb stands at start + (target - start) x k dt / RecallTime on
// recall frame k, and is gone in the frame whose time brings the sum to RecallTime.
TEST_F(OrbRecall, TheOrbFliesStraightBackAndTheLauncherAndBodyFollow)
{
    LayALooseOrb();
    StateMachine& body = BodyInRecall();
    const Handle<COrb> orb = OrbOf(Orb());
    const Vector3 target = k_LauncherAt + LaunchOffset;
    ASSERT_NE(Locator(), Handle<ParticleEmitter>());
    EXPECT_EQ(Locator()->GetEmissionAmount(), 0u);

    const RecallTrace trace = Recall(40);
    ASSERT_EQ(trace.positions.size(), 32u);
    // The first recall frame places the orb where it was when the recall began.
    const Vector3 start = orb->RecallStart;
    for (unsigned k = 0; k < trace.positions.size(); ++k)
    {
        SCOPED_TRACE(k);
        ExpectNear(trace.positions[k], start + (target - start) * (float(k) / 32.0f));
        // On from the first recall frame; the frame that removes the orb switches it off.
        EXPECT_EQ(trace.locator[k], k + 1 < trace.positions.size() ? 1u : 0u);
    }
    ExpectReadyThenIdle(body);
}

TEST_F(OrbRecall, ARecalledOrbIsAWeightlessSensorAtRest)
{
    LayALooseOrb();
    Begin(ols_RecallRequested);
    game.RunFrame();
    ASSERT_EQ(OrbMachine()->GetStateBegin(), os_Recalling);
    const Handle<Entity> orb = Orb();
    EXPECT_EQ(orb->GetComponent<CRigidBody>()->GravityScale, 0.0f);
    EXPECT_TRUE(orb->GetComponent<CCollider>()->GetSensor());
    ExpectNear(orb->GetComponent<CRigidBody>()->GetLinearVelocity(), Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(OrbRecall, AZeroRecallTimePutsTheOrbAtTheLauncherAndEndsAtOnce)
{
    LayALooseOrb();
    launcher->RecallTime = 0.0f;
    const RecallTrace trace = Recall(5);
    ASSERT_EQ(trace.positions.size(), 1u);
    EXPECT_FALSE(std::isnan(trace.positions[0].x) || std::isnan(trace.positions[0].y) ||
                 std::isnan(trace.positions[0].z));
    ExpectNear(trace.positions[0], k_LauncherAt + LaunchOffset);
    EXPECT_EQ(Machine()->GetNextState(), ols_Ready);
}

// An orb held under a parent flies back in world space: it is detached first, keeping its world pose.
TEST_F(OrbRecall, AParentedOrbIsDetachedKeepingItsWorldPose)
{
    LayALooseOrb();
    const Handle<CTransform> dummy = GameHarness::GetComponent<CTransform>("Gameplay", "Dummy");
    const Handle<CTransform> transform = Orb()->GetComponent<CTransform>();
    const Vector3 start = transform->GetWorldPosition();
    ASSERT_TRUE(transform->SetParentPreserveWorld(dummy));
    ASSERT_NE(transform->GetPosition().z, start.z);
    const Vector3 target = k_LauncherAt + LaunchOffset;
    const Handle<COrb> orb = OrbOf(Orb());
    const RecallTrace trace = Recall(40);
    EXPECT_FALSE(transform->GetParent().IsValid());
    // Where it stood in the world, give or take its last frame of rolling.
    ExpectNear(orb->RecallStart, start, 0.1f);
    ASSERT_EQ(trace.positions.size(), 32u);
    for (unsigned k = 0; k < trace.positions.size(); k += 8)
    {
        SCOPED_TRACE(k);
        ExpectNear(trace.positions[k], orb->RecallStart + (target - orb->RecallStart) * (float(k) / 32.0f));
    }
}

struct LostOrbCase
{
    const char* name;
    bool fired;
};

// Recall finds no orb: the launcher is ready the frame after, and a body still in Recall goes Idle.
TEST_F(OrbRecall, ARecallWithoutAnOrbReturnsTheLauncherToReady)
{
    const LostOrbCase cases[] = {{"never fired", false}, {"orb removed elsewhere", true}};
    for (const LostOrbCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.fired)
        {
            DrawAndFire(1);
            GameHarness::GetSpace("Gameplay")->RemoveEntity(launcher->OrbId);
        }
        else
        {
            Begin(ols_OrbOut);
        }
        game.RunFrame();
        StateMachine& body = BodyInRecall();
        Begin(ols_RecallRequested);
        ExpectReadyThenIdle(body);
    }
}
}
