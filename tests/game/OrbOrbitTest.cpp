// The orbiting orb around a standing launcher at (2, 1, 3) whose orbit is
// 4 wide and 1 up; at the yard's smoothing (64 per second at 64 frames per
// second) and without a bob an orbiting entity lands on its point each frame.
// Orb trails ride along: the yard holds an orb-trail entity.

#include "GameHarness.h"
#include "PlayerYard.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_OrbOrbit.h"
#include "Game/C_OrbTrail.h"
#include "Game/GameEntityTags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::GameHarness;
using ZRV_Math::Vector3;

namespace
{
// One sixty-fourth is exact in binary, so the double given to the harness and the float k_Dt are
// the same number, and a smoothing of 64 times the frame time is exactly 1.
constexpr double k_FrameTime = 1.0 / 64.0;
constexpr float k_Dt = 1.0f / 64.0f;

// Tests steer the orbit by writing straight into the holder's COrbOrbit, run a frame and read
// where the entities stand afterwards. The launcher's state decides whether an orbit orb exists at
// all.
class OrbitYard : public testing::Test
{
protected:
    // A failed assertion in here ends Load but not the test that called it. It may be called twice
    // in one test; the handles are then looked up again and refer to the newly loaded scene.
    void Load(const char* scene)
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        game.SetFrameTime(k_FrameTime);
        space = GameHarness::GetSpace("Gameplay");
        holder = GameHarness::GetEntity("Gameplay", "Holder");
        ASSERT_TRUE(holder.IsValid());
        orbit = holder->GetComponent<COrbOrbit>();
        ASSERT_TRUE(orbit.IsValid());
    }

    StateMachine* Launcher() const
    {
        return holder->GetComponent<CStateMachineManager>()->GetStateMachine(k_OrbLauncherMachine);
    }

    // Looked up by name on each call, so it turns invalid once the orb is gone and finds the
    // replacement when a new one is made. OrbitOrbAt dereferences the result and needs an orb to
    // exist.
    Handle<Entity> OrbitOrb() const { return space->GetEntity("OrbitOrb"); }
    Vector3 OrbitOrbAt() const { return OrbitOrb()->GetComponent<CTransform>()->GetPosition(); }

    // A bare orb-tagged entity with a transform only.
    Handle<Entity> MakeOrbiter(const Vector3& at)
    {
        Archetype bare;
        bare.AddComponent<CTransform>()->SetPosition(at);
        bare.GetTags().AddTag(tag_Orb);
        return space->GetEntity(Space::CreateEntity(space, "Orbiter", bare));
    }

    GameHarness game;
    Handle<Space> space;
    Handle<Entity> holder;
    Handle<COrbOrbit> orbit;
};

TEST_F(OrbitYard, TheOrbitOrbIsMadeAboveTheLauncherInItsFirstReadyFrameAndGoesWhenTheOrbIsDrawn)
{
    Load("OrbitYard.scene");
    // The launcher arrives in frame 1 and its machine begins ready in frame 2.
    game.RunFrame();
    EXPECT_FALSE(OrbitOrb().IsValid());
    game.RunFrame();
    ASSERT_EQ(Launcher()->GetStateBegin(), static_cast<unsigned>(ols_Ready));
    ASSERT_TRUE(OrbitOrb().IsValid());
    EXPECT_TRUE(orbit->OrbSpawned);
    // After the frame that makes it, the orb still stands on the launcher's axis: height 1 plus
    // offset 1 gives 2, with no radius added. It moves out to the circle from the next frame.
    ExpectNear(OrbitOrbAt(), Vector3(2.0f, 2.0f, 3.0f));
    EXPECT_TRUE(OrbitOrb()->GetTags().HasTag(tag_Orb));
    EXPECT_EQ(OrbitOrb()->GetComponent<CTransform>()->GetScale(), Vector3(0.4f, 0.4f, 0.4f));
    // The id tells a lasting orb from one remade each frame: it must survive three more ready
    // frames and differ after the next draw.
    const UniqueId first = OrbitOrb()->GetId();
    game.RunFrames(3);
    EXPECT_EQ(OrbitOrb()->GetId(), first);

    // SetState only asks for the state; the frame run next makes the switch, and the orb and its
    // mark are both gone by that frame's end.
    Launcher()->SetState(ols_Drawing);
    game.RunFrame();
    EXPECT_FALSE(OrbitOrb().IsValid());
    EXPECT_FALSE(orbit->OrbSpawned);

    // Back in hand: a new one, above where the launcher now stands.
    holder->GetComponent<CTransform>()->SetPosition(Vector3(5.0f, 1.0f, 5.0f));
    Launcher()->SetState(ols_Ready);
    game.RunFrame();
    ASSERT_TRUE(OrbitOrb().IsValid());
    EXPECT_NE(OrbitOrb()->GetId(), first);
    ExpectNear(OrbitOrbAt(), Vector3(5.0f, 2.0f, 5.0f));
}

// Angles are in degrees and the expected point is worked out from the launcher at (2, 1, 3): x is
// 2 + radius * cos, y is 1 + offset, z is 3 + radius * sin. For 270 degrees, radius 2 and offset 3
// that gives (2, 4, 1).
struct PointCase
{
    const char* name;
    float angle;
    float radius;
    float offset;
    float speed;
    Vector3 point;
};

TEST_F(OrbitYard, EachFrameTheOrbitingEntityTakesItsPointAndTheAngleAdvances)
{
    const PointCase cases[] = {
        {"angle 0 lies on +X", 0.0f, 4.0f, 1.0f, 1.0f, Vector3(6.0f, 2.0f, 3.0f)},
        {"angle 90 lies on +Z", 90.0f, 4.0f, 1.0f, 1.0f, Vector3(2.0f, 2.0f, 7.0f)},
        {"angle 180 lies on -X", 180.0f, 4.0f, 1.0f, 1.0f, Vector3(-2.0f, 2.0f, 3.0f)},
        {"past a turn, not wrapped", 450.0f, 4.0f, 1.0f, 1.0f, Vector3(2.0f, 2.0f, 7.0f)},
        {"a smaller, higher, faster circle", 270.0f, 2.0f, 3.0f, 2.0f, Vector3(2.0f, 4.0f, 1.0f)},
    };
    Load("OrbitYard.scene");
    game.RunFrames(2);
    ASSERT_TRUE(OrbitOrb().IsValid());
    for (const PointCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The angle has to be set again for each case, because the frame before moved it on. A
        // frame places the entity by the stored angle first and advances it afterwards.
        orbit->OrbitAngle = c.angle;
        orbit->Radius = c.radius;
        orbit->Offset = c.offset;
        orbit->Speed = c.speed;
        game.RunFrame();
        ExpectNear(OrbitOrbAt(), c.point, 2e-4f);
        // At speed 1 a frame adds 360 / 64 = 5.625 degrees, so 450 becomes 455.625 and is not
        // brought back below 360. At speed 2 the step is 11.25.
        EXPECT_FLOAT_EQ(orbit->OrbitAngle, c.angle + 360.0f * c.speed * k_Dt);
    }
}

struct SmoothCase
{
    const char* name;
    float smoothSpeed;
    // Fraction of the way from where it stood to its point.
    float fraction;
};

TEST_F(OrbitYard, TheEntityClosesOnItsPointByTheSmoothingTimesTheFrameTimeAndOvershootsAboveOne)
{
    const SmoothCase cases[] = {
        {"half way", 32.0f, 0.5f},
        {"a quarter", 16.0f, 0.25f},
        {"past the point", 128.0f, 2.0f},
        {"standing still", 0.0f, 0.0f},
    };
    Load("OrbitYard.scene");
    game.RunFrames(2);
    const Vector3 from(0.0f, 0.0f, 0.0f);
    const Vector3 point(6.0f, 2.0f, 3.0f);
    for (const SmoothCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Start and angle are both put back for each case, so the way to go is the full distance
        // from the origin to (6, 2, 3) and not what the last case left over.
        OrbitOrb()->GetComponent<CTransform>()->SetPosition(from);
        orbit->OrbitAngle = 0.0f;
        orbit->SmoothSpeed = c.smoothSpeed;
        game.RunFrame();
        ExpectNear(OrbitOrbAt(), from + (point - from) * c.fraction);
    }
}

TEST_F(OrbitYard, TheBobPushesTheHeightBySineOfItsClockWhichRunsOnByTheFrameTime)
{
    Load("OrbitYard.scene");
    game.RunFrames(2);
    // A slow, strong bob: its clock can be read back from each frame's push.
    orbit->BobSpeed = 0.01f;
    orbit->BobAmplitude = 1000.0f;
    // Inverts the bob. The height without it is 2, and an amplitude of 1000 pushes by at most 10,
    // so push = 10 * sin(0.01 * clock). The arcsine gives the clock back only within the first
    // quarter turn, about 157 seconds at this speed, which is why the bob must be slow.
    const auto clock = [&] {
        const float push = OrbitOrbAt().y - 2.0f;
        return std::asin(push / 10.0f) / 0.01f;
    };
    game.RunFrame();
    const float before = clock();
    game.RunFrame();
    // Two readings are compared because the clock already ran during the earlier frames; its
    // starting value does not matter, only that one frame adds one frame time.
    EXPECT_NEAR(clock() - before, k_Dt, 1e-3f);
    EXPECT_GT(before, 0.0f);
}

TEST_F(OrbitYard, EveryOrbTaggedEntityCirclesAndEachMovesTheAngleOn)
{
    Load("OrbitYard.scene");
    game.RunFrames(2);
    const Handle<Entity> other = MakeOrbiter(Vector3(0.0f, 0.0f, 0.0f));
    // This frame lets the new entity join the circle. The angle is reset only afterwards, since
    // the frame itself moves it on.
    game.RunFrame();
    orbit->OrbitAngle = 0.0f;
    game.RunFrame();
    // The orbit orb came first and took angle 0; the other took the angle it left.
    ExpectNear(OrbitOrbAt(), Vector3(6.0f, 2.0f, 3.0f));
    // The second entity's angle in radians: one step of 5.625 degrees is about 0.098, which puts
    // it near (5.98, 2, 3.39).
    const float next = 360.0f * k_Dt * 0.017453292f;
    ExpectNear(other->GetComponent<CTransform>()->GetPosition(),
               Vector3(2.0f + 4.0f * std::cos(next), 2.0f, 3.0f + 4.0f * std::sin(next)));
    // The angle advances once per circling entity and not once per frame, so two of them move it
    // by 11.25 degrees.
    EXPECT_FLOAT_EQ(orbit->OrbitAngle, 2.0f * 360.0f * k_Dt);

    // Nothing circles while the orb is out.
    Launcher()->SetState(ols_Drawing);
    game.RunFrame();
    // Read after the frame that switches to drawing, so the comparison below can be exact: from
    // here on nothing may touch the position.
    const Vector3 resting = other->GetComponent<CTransform>()->GetPosition();
    game.RunFrames(3);
    EXPECT_EQ(other->GetComponent<CTransform>()->GetPosition(), resting);
}

TEST_F(OrbitYard, TheLaunchersLeavingTakesTheOrbitOrbWithIt)
{
    Load("OrbitYard.scene");
    game.RunFrames(2);
    const Handle<Entity> made = OrbitOrb();
    ASSERT_TRUE(made.IsValid());
    space->RemoveEntity(holder->GetId());
    game.RunFrames(2);
    EXPECT_FALSE(made.IsValid());
    // The old handle shows that the first orb went; the lookup by name shows that no other took
    // its place.
    EXPECT_FALSE(OrbitOrb().IsValid());
}

TEST_F(OrbitYard, WithoutTheArchetypeNoOrbitOrbIsMadeItIsSaidOnceAndOrbsStillCircle)
{
    ASSERT_TRUE(game.IsStarted());
    // The archetype has to go before the scene loads and runs, or the first ready frame would find
    // it. The start is asserted here because this comes ahead of Load's own check.
    Resources::Unload(ResourceType::Archetype, "OrbitOrb");
    testing::internal::CaptureStderr();
    Load("OrbitYardBare.scene");
    game.RunFrames(3);
    // A second load brings a fresh launcher and orbit component, so a single message in the whole
    // capture shows that it is not repeated for each scene.
    Load("OrbitYardBare.scene");
    game.RunFrames(3);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string message = "the archetype \"OrbitOrb\" is not loaded";
    const std::size_t at = said.find(message);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(message, at + 1), std::string::npos) << said;
    EXPECT_FALSE(OrbitOrb().IsValid());
    EXPECT_FALSE(orbit->OrbSpawned);

    const Handle<Entity> other = MakeOrbiter(Vector3(0.0f, 0.0f, 0.0f));
    game.RunFrame();
    orbit->OrbitAngle = 90.0f;
    game.RunFrame();
    ExpectNear(other->GetComponent<CTransform>()->GetPosition(), Vector3(2.0f, 2.0f, 7.0f));
    // Drawing removes nothing and leaves the mark alone.
    Launcher()->SetState(ols_Drawing);
    game.RunFrame();
    EXPECT_TRUE(other.IsValid());
}

TEST_F(OrbitYard, AnOrbTrailEntityLoadsAndIsLeftAsItIs)
{
    Load("OrbitYard.scene");
    const Handle<Entity> trail = GameHarness::GetEntity("Gameplay", "Trail");
    ASSERT_TRUE(trail.IsValid());
    EXPECT_TRUE(trail->GetTags().HasTag(tag_OrbTrail));
    ASSERT_TRUE(trail->GetComponent<COrbTrail>().IsValid());
    // The count catches a component added or taken away during the ten frames; the exact
    // comparisons after it catch any move, rescaling or new parent.
    const std::size_t components = trail->GetComponents().size();
    game.RunFrames(10);
    EXPECT_EQ(trail->GetComponents().size(), components);
    const CTransform& transform = *trail->GetComponent<CTransform>();
    EXPECT_EQ(transform.GetPosition(), Vector3(-3.0f, 2.0f, 1.0f));
    EXPECT_EQ(transform.GetScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_FALSE(transform.GetParent().IsValid());
}
}

namespace
{
// The shipped content: the player orbits its orb at the defaults; the orbit
// orb is a small orb-tagged sphere that no orb system could take for a thrown orb.
TEST(OrbitContent, ThePlayerOrbitsAndTheOrbitOrbIsOnlyAShape)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    const Handle<Archetype> player = Resources::Get<Archetype>("Player");
    ASSERT_TRUE(player.IsValid());
    const Handle<COrbOrbit> orbit = player->GetComponent<COrbOrbit>();
    ASSERT_TRUE(orbit.IsValid());
    EXPECT_EQ(orbit->Radius, 4.0f);
    EXPECT_EQ(orbit->Offset, 1.0f);
    EXPECT_EQ(orbit->Speed, 1.0f);
    // Far softer than the yard's 64: at 64 frames per second an entity closes only 2 / 64, about 3
    // percent, of the remaining way in a frame, so it trails its point.
    EXPECT_EQ(orbit->SmoothSpeed, 2.0f);

    const Handle<Archetype> orbitOrb = Resources::Get<Archetype>("OrbitOrb");
    ASSERT_TRUE(orbitOrb.IsValid());
    EXPECT_TRUE(orbitOrb->GetTags().HasTag(tag_Orb));
    EXPECT_EQ(orbitOrb->GetComponent<CTransform>()->GetScale(), Vector3(0.4f, 0.4f, 0.4f));
    // The tag alone makes an entity circle. Without state machines or a rigid body it lacks what a
    // slot needs to capture an orb.
    EXPECT_FALSE(orbitOrb->GetComponent<CStateMachineManager>().IsValid());
    EXPECT_FALSE(orbitOrb->GetComponent("CRigidBody").IsValid());
    const Handle<Component> model = orbitOrb->GetComponent("CModel");
    EXPECT_TRUE(model.IsValid());
}
}
