// Explosions on real contacts: the capsule's growth and the removal, the
// event and the four debris cubes of the start, the falloff of push and
// damage, which tags are pushed or hurt, the three body kinds, and durations
// and radii that would divide by zero.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "Core/Core_CTransform.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_Collision.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_Explosion.h"
#include "Game/C_Health.h"
#include "Game/C_TimedDeath.h"
#include "Game/GameEntityTags.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// High above the yard's floor, so nothing else touches.
const Vector3 k_Centre(0.0f, 20.0f, 0.0f);
// Serves both as the blast's TargetTag and as the tag of the boxes that should lose health. It
// must stay different from tag_Attractable and tag_Environment, which mark the boxes that must
// keep theirs.
constexpr unsigned k_Hurt = tag_SpiderBot;

// The expected numbers below are worked out from these defaults: half a second is 32 updates of
// 1/64 s, and a radius of 10 puts a target at distance 5 halfway out.
struct BlastOptions
{
    float Duration = 0.5f;
    float Radius = 10.0f;
    bool Debris = true;
};

class ExplosionTest : public CombatTest
{
protected:
    // The capsule keeps its default radius here, so the creation frame still shows 0.25 and only
    // the explosion's own updates change it. Callers get an id rather than a handle, because the
    // blast removes itself and Get(id) turning invalid is how the tests notice.
    UniqueId SpawnBlast(const BlastOptions& options = BlastOptions())
    {
        Archetype blast;
        blast.AddComponent<CTransform>()->SetPosition(k_Centre);
        // Without gravity the blast stays at k_Centre, which every expected distance and push
        // direction is measured from.
        blast.AddComponent<CRigidBody>()->GravityScale = 0.0f;
        blast.AddComponent<CCapsuleCollider>();
        const Handle<CExplosion> explosion = blast.AddComponent<CExplosion>();
        explosion->Duration = options.Duration;
        explosion->Radius = options.Radius;
        explosion->SpawnDebris = options.Debris;
        explosion->TargetTag = k_Hurt;
        return Spawn("Blast", blast);
    }

    // A weightless box at centre + offset; with health it takes one hit a second.
    UniqueId SpawnTarget(const std::string& name, const Vector3& offset, std::vector<unsigned> tags,
                         RigidBodyType type = rbt_Dynamic, bool health = true, float halfSize = 0.5f)
    {
        Archetype target;
        target.AddComponent<CTransform>()->SetPosition(k_Centre + offset);
        target.AddComponent<CRigidBody>(type)->GravityScale = 0.0f;
        target.AddComponent<CBoxCollider>(Vector3(halfSize, halfSize, halfSize));
        if (health)
        {
            const Handle<CHealth> hitPoints = target.AddComponent<CHealth>();
            // Well above the 100 that the strongest hit takes, so a target survives and its health
            // can still be read after the blast.
            hitPoints->MaxHealth = 1000.0f;
            hitPoints->Health = 1000.0f;
            // The 0 does not turn the cooldown off. With this entry a target takes a single hit
            // per blast, so its final health shows the damage of one hit; the wall further down
            // goes without it and is hit again and again.
            hitPoints->SetDamageCooldown(0);
        }
        for (const unsigned tag : tags)
            target.GetTags().AddTag(tag);
        return Spawn(name, target);
    }

    // Nothing is checked on the way: the entity must still exist and must have been spawned with
    // health.
    float HealthOf(const UniqueId& id) { return Get(id)->GetComponent<CHealth>()->Health; }

    // Set by the probes once the blast's id no longer resolves. They test it before they update
    // it, so the frame of the removal is still examined and the frames after it are skipped.
    // GoogleTest builds a new fixture for each test, so it starts out false every time.
    bool removed = false;
};

TEST_F(ExplosionTest, TheCapsuleGrowsFromNothingAndTheBlastIsGoneAtHalfASecond)
{
    const UniqueId blast = SpawnBlast();
    const Handle<CCapsuleCollider> capsule = Get(blast)->GetComponent<CCapsuleCollider>();
    std::vector<float> radii;
    // Also in the frame of the removal, which takes the entity out of the space at once.
    probe = [&](unsigned) {
        if (!removed)
            radii.push_back(capsule->GetRadius());
        removed = !Get(blast).IsValid();
    };
    game->RunFrame();
    EXPECT_TRUE(Get(blast)->GetComponent<CCapsuleCollider>()->GetSensor()) << "made a sensor at the start";
    game->RunFrames(40);
    // The probe saw the creation frame (default radius) and then one entry per update; the
    // removal is requested in the 32nd update (0.5 s of 1/64 s frames).
    ASSERT_EQ(33u, radii.size());
    EXPECT_EQ(0.25f, radii[0]);
    EXPECT_EQ(0.0f, radii[1]) << "first update";
    // Entry n holds 10 x (n - 1) / 32, because an update sizes the capsule from the time counted
    // before it. Entry 17 has 16 frames or 0.25 s behind it and gives 5; entry 32 gives 9.6875, so
    // the full radius is never reached.
    EXPECT_FLOAT_EQ(5.0f, radii[17]) << "after 0.25 s counted";
    EXPECT_FLOAT_EQ(10.0f * 31.0f / 32.0f, radii[32]) << "last update, just under the radius";
    EXPECT_FALSE(Get(blast).IsValid());
}

TEST_F(ExplosionTest, TheStartSendsTheEventNextFrameAndThrowsFourDebrisCubes)
{
    SpawnBlast();
    game->RunFrame();
    // The frame in which the cubes appear; the event is expected exactly one frame later.
    const unsigned startFrame = game->GetFrame();
    std::vector<Handle<Entity>> debris = Named("ExplosionDebris");
    ASSERT_EQ(4u, debris.size());
    // Keyed by direction in whole degrees, so the test does not depend on the order in which the
    // cubes are listed. Two cubes thrown the same way would share a key and fail the size check.
    std::map<int, Vector3> velocities;
    for (const Handle<Entity>& cube : debris)
    {
        EXPECT_EQ(k_Centre + Vector3(0.0f, 1.0f, 0.0f), cube->GetComponent<CTransform>()->GetPosition());
        EXPECT_TRUE(cube->GetTags().HasTag(tag_Attractable));
        const Handle<CTimedDeath> timer = cube->GetComponent<CTimedDeath>();
        ASSERT_TRUE(timer.IsValid());
        EXPECT_EQ(30.0f, timer->LifeTime);
        EXPECT_TRUE(timer->ResetTimer);
        EXPECT_EQ(Vector3(0.5f, 0.5f, 0.5f), cube->GetComponent<CBoxCollider>()->GetExtents());
        EXPECT_EQ(Resources::Get<Model>("default_cube"), cube->GetComponent<CModel>()->GetModel());
        const Vector3 v = cube->GetComponent<CRigidBody>()->GetLinearVelocity();
        const long degrees = std::lround(std::atan2(v.z, v.x) * 180.0 / 3.14159265358979);
        // atan2 answers from -180 to 180, and rounding error can put the 180 degree cube at either
        // end. Adding 360 and taking the remainder again maps -180 to 180 and leaves 0 at 0, so
        // each direction has one key.
        velocities[static_cast<int>((degrees % 360 + 360) % 360)] = v;
    }
    // Angles 2 pi / i for i = 1 to 4: 360, 180, 120 and 90 degrees.
    ASSERT_EQ(4u, velocities.size());
    // Each velocity is 10 x (cos a, 1, sin a). For i = 3 the angle is 120 degrees, which gives -5
    // along x and 8.660254 along z, with the same upward 10 as the others.
    const std::map<int, Vector3> expected = {{0, Vector3(10.0f, 10.0f, 0.0f)},
                                             {180, Vector3(-10.0f, 10.0f, 0.0f)},
                                             {120, Vector3(-5.0f, 10.0f, 8.660254f)},
                                             {90, Vector3(0.0f, 10.0f, 10.0f)}};
    for (const auto& [angle, velocity] : expected)
    {
        // Must come before the lookups below: operator[] would insert an entry for a missing angle
        // instead of reporting it.
        ASSERT_EQ(1u, velocities.count(angle)) << angle;
        EXPECT_NEAR(velocity.x, velocities[angle].x, 1e-3f) << angle;
        EXPECT_NEAR(velocity.y, velocities[angle].y, 1e-3f) << angle;
        EXPECT_NEAR(velocity.z, velocities[angle].z, 1e-3f) << angle;
    }
    game->RunFrame();
    ASSERT_EQ(1u, explosions.size());
    EXPECT_EQ(startFrame + 1, explosions[0].Frame);
    EXPECT_EQ(k_Centre, explosions[0].Record.Position);
    EXPECT_EQ(50.0f, explosions[0].Record.Magnitude);
    EXPECT_EQ(10.0f, explosions[0].Record.Radius);
}

TEST_F(ExplosionTest, WithoutDebrisTheEventStillGoesOut)
{
    BlastOptions options;
    options.Debris = false;
    SpawnBlast(options);
    // The first frame starts the blast, the second delivers its event.
    game->RunFrames(2);
    EXPECT_TRUE(Named("ExplosionDebris").empty());
    EXPECT_EQ(1u, explosions.size());
}

TEST_F(ExplosionTest, DamageFallsOffWithTheSquaredDistanceButNeverBelowAQuarter)
{
    BlastOptions options;
    options.Debris = false;
    SpawnBlast(options);
    const UniqueId centre = SpawnTarget("Centre", Vector3(0.0f, 0.0f, 0.0f), {k_Hurt});
    const UniqueId five = SpawnTarget("Five", Vector3(5.0f, 0.0f, 0.0f), {k_Hurt});
    const UniqueId nine = SpawnTarget("Nine", Vector3(-9.0f, 0.0f, 0.0f), {k_Hurt});
    // Centre 11.5 away, beyond the radius; its faces reach to 9, inside it.
    const UniqueId twelve = SpawnTarget("Twelve", Vector3(0.0f, 0.0f, 11.5f), {k_Hurt}, rbt_Dynamic, true, 2.5f);
    game->RunFrames(40);
    // One hit each: the cooldown of a second outlasts the blast.
    EXPECT_FLOAT_EQ(900.0f, HealthOf(centre));
    EXPECT_FLOAT_EQ(925.0f, HealthOf(five));
    EXPECT_FLOAT_EQ(975.0f, HealthOf(nine));
    EXPECT_FLOAT_EQ(975.0f, HealthOf(twelve));
}

TEST_F(ExplosionTest, ATargetStayingInsideIsHitInEveryFrameOfTheOverlapOncePerRecord)
{
    BlastOptions options;
    options.Debris = false;
    const UniqueId blast = SpawnBlast(options);
    // Static: the push cannot move it out; no cooldown entry, so every hit counts.
    Archetype target;
    target.AddComponent<CTransform>()->SetPosition(k_Centre + Vector3(5.0f, 0.0f, 0.0f));
    target.AddComponent<CRigidBody>(rbt_Static);
    target.AddComponent<CBoxCollider>();
    // Every hit takes 75, so the usual 1000 would be used up by the 14th, before the overlap ends.
    target.AddComponent<CHealth>()->Health = 100000.0f;
    target.GetTags().AddTag(k_Hurt);
    const UniqueId id = Spawn("Wall", target);
    const Handle<CCapsuleCollider> capsule = Get(blast)->GetComponent<CCapsuleCollider>();
    unsigned frames = 0;
    unsigned records = 0;
    float last = 100000.0f;
    // The probe sees the list the frame's update walked: each record is one handling.
    probe = [&](unsigned) {
        if (removed)
            return;
        removed = !Get(blast).IsValid();
        unsigned listed = 0;
        for (const Collision& collision : capsule->GetCollisions())
            listed += collision.EntityId == id ? 1u : 0u;
        const float now = HealthOf(id);
        // The loss since the previous frame must match the records listed now: one record costs
        // 75, two cost 150, and a frame without any costs nothing.
        EXPECT_FLOAT_EQ(75.0f * static_cast<float>(listed), last - now);
        frames += listed > 0 ? 1u : 0u;
        records += listed;
        last = now;
    };
    game->RunFrames(40);
    // From the first update whose radius reaches its face at 4.5 to the last of the 32.
    EXPECT_GE(frames, 10u);
    // The radius passes 4.5 at the 16th update, with 10 x 15 / 32 = 4.6875, which leaves about 17
    // updates. The bounds are wide so that contacts may be reported somewhat later.
    EXPECT_LE(frames, 32u);
    // The growing capsule is rebuilt at every step, which ends the wall's contact
    // and begins it again: frames that list it twice hit it twice.
    EXPECT_GT(records, frames);
}

TEST_F(ExplosionTest, OnlyTheTargetTagIsHurtWhileAttractablesArePushedToo)
{
    BlastOptions options;
    options.Debris = false;
    SpawnBlast(options);
    const UniqueId hurt = SpawnTarget("Hurt", Vector3(5.0f, 0.0f, 0.0f), {k_Hurt});
    const UniqueId attractable = SpawnTarget("Attractable", Vector3(-5.0f, 0.0f, 0.0f), {tag_Attractable});
    const UniqueId neither = SpawnTarget("Neither", Vector3(0.0f, 0.0f, 5.0f), {tag_Environment});
    game->RunFrames(40);
    EXPECT_FLOAT_EQ(925.0f, HealthOf(hurt));
    EXPECT_GT(Get(hurt)->GetComponent<CTransform>()->GetPosition().x, k_Centre.x + 5.0f) << "pushed away";
    EXPECT_FLOAT_EQ(1000.0f, HealthOf(attractable));
    EXPECT_LT(Get(attractable)->GetComponent<CTransform>()->GetPosition().x, k_Centre.x - 5.0f) << "pushed away";
    EXPECT_FLOAT_EQ(1000.0f, HealthOf(neither));
    // Exact equality is possible because the box is weightless and the capsule is a sensor, which
    // reports overlaps without a physical response. Any movement would have to come from the
    // explosion's push.
    EXPECT_EQ(k_Centre + Vector3(0.0f, 0.0f, 5.0f), Get(neither)->GetComponent<CTransform>()->GetPosition());
    EXPECT_EQ(Vector3(), Get(neither)->GetComponent<CRigidBody>()->GetLinearVelocity());
}

TEST_F(ExplosionTest, DynamicBodiesGetAForceKinematicOnesAVelocityStaticOnesNothing)
{
    BlastOptions options;
    options.Debris = false;
    SpawnBlast(options);
    // These three have no health: the push depends on the tag and the body type alone.
    const UniqueId dynamic = SpawnTarget("Dynamic", Vector3(5.0f, 0.0f, 0.0f), {k_Hurt}, rbt_Dynamic, false);
    const UniqueId kinematic = SpawnTarget("Kinematic", Vector3(-5.0f, 0.0f, 0.0f), {k_Hurt}, rbt_Kinematic, false);
    const UniqueId fixed = SpawnTarget("Static", Vector3(0.0f, 0.0f, 5.0f), {k_Hurt}, rbt_Static, false);
    // Lies across the push, which runs along x. If the push were added to the old velocity, 0.25
    // would remain in z.
    const Vector3 k_Drift(0.0f, 0.0f, 0.25f);
    Get(kinematic)->GetComponent<CRigidBody>()->SetLinearVelocity(k_Drift);
    bool forceSeen = false;
    bool velocitySeen = false;
    probe = [&](unsigned) {
        const Handle<CRigidBody> body = Get(dynamic)->GetComponent<CRigidBody>();
        // Only the first push is compared, since the falloff changes as soon as the body moves.
        // The flag also proves after the run that the expectations inside were reached at all.
        if (!forceSeen && body->GetForce().LengthSq() > 0.0f)
        {
            forceSeen = true;
            // The first push, before the body moved: 50 x 0.75 x mass along +x, no torque.
            EXPECT_NEAR(37.5f * body->GetMass(), body->GetForce().x, 1e-3f);
            EXPECT_NEAR(0.0f, body->GetForce().z, 1e-4f);
            EXPECT_EQ(Vector3(), body->GetTorque());
        }
        const Handle<CRigidBody> moving = Get(kinematic)->GetComponent<CRigidBody>();
        if (!velocitySeen && moving->GetLinearVelocity() != k_Drift)
        {
            velocitySeen = true;
            // Replaced, not added to: the drift is gone.
            EXPECT_NEAR(-37.5f * moving->GetMass(), moving->GetLinearVelocity().x, 1e-3f);
            EXPECT_EQ(0.0f, moving->GetLinearVelocity().z);
        }
    };
    game->RunFrames(40);
    EXPECT_TRUE(forceSeen);
    EXPECT_TRUE(velocitySeen);
    EXPECT_EQ(k_Centre + Vector3(0.0f, 0.0f, 5.0f), Get(fixed)->GetComponent<CTransform>()->GetPosition());
}

struct DivisorCase
{
    // Becomes the suffix of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* Name;
    float Duration;
    float Radius;
    // Health lost, not health left; the test subtracts it from 1000.
    float ExpectedDamage;
};

// Uses WithParamInterface instead of TestWithParam because ExplosionTest already brings in
// testing::Test, and a second copy of that base would be ambiguous.
class ExplosionDivisorTest : public ExplosionTest, public ::testing::WithParamInterface<DivisorCase>
{
};

// The first update has counted no time yet, so a plain division by a zero duration would be 0 / 0,
// a NaN. The radius must instead jump to its full value in that update, which also ends the blast.
TEST_P(ExplosionDivisorTest, GrowsAtOnceAndLeavesNoNaN)
{
    const DivisorCase& c = GetParam();
    BlastOptions options;
    options.Duration = c.Duration;
    options.Radius = c.Radius;
    options.Debris = false;
    const UniqueId blast = SpawnBlast(options);
    // Overlapping the centre from the creation frame on.
    const UniqueId target = SpawnTarget("Target", Vector3(0.0f, 0.0f, 0.0f), {k_Hurt});
    const Handle<CCapsuleCollider> capsule = Get(blast)->GetComponent<CCapsuleCollider>();
    std::vector<float> radii;
    probe = [&](unsigned) {
        if (!removed)
            radii.push_back(capsule->GetRadius());
        removed = !Get(blast).IsValid();
    };
    game->RunFrames(10);
    // The creation frame, then the one update that removes it.
    ASSERT_EQ(2u, radii.size());
    EXPECT_EQ(c.Radius, radii[1]);
    EXPECT_FALSE(Get(blast).IsValid());
    const float health = HealthOf(target);
    // Checked by itself so that a NaN is named as the cause; the comparison below would fail on it
    // too, but less clearly.
    EXPECT_FALSE(std::isnan(health));
    EXPECT_FLOAT_EQ(1000.0f - c.ExpectedDamage, health);
}

INSTANTIATE_TEST_SUITE_P(Divisors, ExplosionDivisorTest,
                         ::testing::Values(DivisorCase{"NoDuration", 0.0f, 10.0f, 0.0f},
                                           DivisorCase{"NegativeDuration", -1.0f, 10.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<DivisorCase>& info) { return std::string(info.param.Name); });
}
}

namespace Vireo::Test
{
namespace
{
TEST_F(ExplosionTest, TheShippedAttackFlashIsAnOrangeLitSphereForHalfASecond)
{
    const Handle<Archetype> flash =
        Resources::Load<Archetype>("FX_SpiderbotAtk.archetype", "FX_SpiderbotAtk", false, UniqueId::Generate());
    ASSERT_TRUE(flash.IsValid());
    // The name stored in the archetype has a capital B, unlike the name it is loaded by, and this
    // comparison is case-sensitive.
    EXPECT_EQ("FX_SpiderBotAtk", flash->GetName());
    EXPECT_TRUE(flash->GetComponent<CTransform>().IsValid());
    const Handle<CPointLight> light = flash->GetComponent<CPointLight>();
    ASSERT_TRUE(light.IsValid());
    // Orange is tested as red over green over blue, so the exact shade can be tuned without
    // touching the test.
    EXPECT_GT(light->Color.x, light->Color.y);
    EXPECT_GT(light->Color.y, light->Color.z);
    EXPECT_GT(light->Intensity, 0.0f);
    EXPECT_EQ(Resources::Get<Model>("default_sphere"), flash->GetComponent<CModel>()->GetModel());
    const Handle<CTimedDeath> timer = flash->GetComponent<CTimedDeath>();
    ASSERT_TRUE(timer.IsValid());
    EXPECT_EQ(0.5f, timer->LifeTime);
    EXPECT_TRUE(timer->ResetTimer);
}
}
}
