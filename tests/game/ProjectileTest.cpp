// Projectiles: the lifetime counted by the frame time in every fixed step,
// contacts with the level that end them (never the owner's, never other
// units'), and the one "Explosion" every departure leaves, whatever its cause.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CombatFixture.h"
#include "Core/Core_CTransform.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Game/C_Explosion.h"
#include "Game/C_Projectile.h"
#include "Game/GameEntityTags.h"
#include "Util/Frametime.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// The shot starts here and the blocks are placed relative to it, so their offsets alone decide
// what overlaps.
const Vector3 k_Start(0.0f, 20.0f, 0.0f);

// The shots are given no velocity and no gravity. Contacts therefore come from boxes spawned
// around a waiting shot, not from flight, and the time a contact takes does not depend on speed.
class ProjectileTest : public CombatTest
{
protected:
    UniqueId SpawnShot(float lifetime = 3.0f, bool hasLifetime = true, const UniqueId& owner = UniqueId(0))
    {
        Archetype shot;
        shot.GetTags().AddTag(tag_Projectile);
        shot.AddComponent<CTransform>()->SetPosition(k_Start);
        // Without gravity the shot stays at its start, which lets a test compare the explosion's
        // position exactly.
        shot.AddComponent<CRigidBody>()->GravityScale = 0.0f;
        shot.AddComponent<CSphereCollider>();
        const Handle<CProjectile> projectile = shot.AddComponent<CProjectile>();
        // Stored even when hasLifetime is false, so a test can show that the value is then left
        // untouched.
        projectile->Lifetime = lifetime;
        projectile->HasLifetime = hasLifetime;
        projectile->TargetTag = tag_Player;
        projectile->OwnerId = owner;
        return Spawn("Shot", shot);
    }

    // A static box overlapping the shot's start.
    UniqueId SpawnBlock(const std::string& name, unsigned tag, const Vector3& offset = Vector3())
    {
        Archetype block;
        block.GetTags().AddTag(tag);
        block.AddComponent<CTransform>()->SetPosition(k_Start + offset);
        block.AddComponent<CRigidBody>(rbt_Static);
        block.AddComponent<CBoxCollider>();
        return Spawn(name, block);
    }

    float LifetimeOf(const UniqueId& id) { return Get(id)->GetComponent<CProjectile>()->Lifetime; }
};

TEST_F(ProjectileTest, EachFixedStepTakesTheWholeFrameTime)
{
    // 1.5 fixed steps a frame: frames of one and of two steps alternate.
    const double frameTime = 1.0 / 40.0;
    // Must be set before the frames being measured, since the frame time decides how many fixed
    // steps fall into each.
    game->SetFrameTime(frameTime);
    const UniqueId shot = SpawnShot();
    game->RunFrame();
    unsigned steps = 0;
    // Notes the step count of the frame being run, for the comparison after it.
    probe = [&](unsigned) { steps = Frametime::GetFixedTimesteps(); };
    bool sawOne = false;
    bool sawTwo = false;
    for (int frame = 0; frame < 12; ++frame)
    {
        const float before = LifetimeOf(shot);
        game->RunFrame();
        // Without both flags the loop could pass on frames of one step alone, where taking the
        // time once per frame and once per step look the same.
        sawOne = sawOne || steps == 1;
        sawTwo = sawTwo || steps == 2;
        // A frame of one step takes 0.025 and a frame of two takes 0.05, twice the real time
        // passed. Over all 13 frames that is at most 0.65, so the lifetime of 3 cannot run out
        // meanwhile.
        EXPECT_FLOAT_EQ(before - static_cast<float>(steps) * static_cast<float>(frameTime), LifetimeOf(shot))
            << steps << " steps";
    }
    EXPECT_TRUE(sawOne);
    EXPECT_TRUE(sawTwo);
}

TEST_F(ProjectileTest, AFrameWithoutAFixedStepLeavesTheLifetime)
{
    // At the rate of 1.5 steps per 1/40 s, such a short frame holds about a quarter of a step, so
    // most frames have none.
    game->SetFrameTime(1.0 / 240.0);
    const UniqueId shot = SpawnShot();
    game->RunFrame();
    unsigned steps = 0;
    probe = [&](unsigned) { steps = Frametime::GetFixedTimesteps(); };
    bool sawNone = false;
    for (int frame = 0; frame < 8; ++frame)
    {
        const float before = LifetimeOf(shot);
        game->RunFrame();
        if (steps == 0)
        {
            sawNone = true;
            // Compared exactly: without a step nothing at all may be subtracted.
            EXPECT_EQ(before, LifetimeOf(shot));
        }
    }
    EXPECT_TRUE(sawNone);
}

TEST_F(ProjectileTest, ASpentLifetimeLeavesAnExplosionAtTheLastPositionThatHurtsItsTarget)
{
    const UniqueId shot = SpawnShot(0.05f);
    std::vector<Handle<Entity>> made;
    // Keeps the handles from the first call that finds an explosion, so the checks look at that
    // one even if more follow.
    probe = [&](unsigned) {
        if (made.empty())
            made = Named("Explosion");
    };
    game->RunFrames(10);
    EXPECT_FALSE(Get(shot).IsValid());
    ASSERT_EQ(1u, made.size());
    const Handle<Entity>& blast = made[0];
    EXPECT_EQ(k_Start, blast->GetComponent<CTransform>()->GetPosition());
    const Handle<CExplosion> explosion = blast->GetComponent<CExplosion>();
    ASSERT_TRUE(explosion.IsValid());
    // The target is handed on from the shot, while the explosion entity itself carries no tags.
    EXPECT_EQ(static_cast<std::uint32_t>(tag_Player), explosion->TargetTag);
    EXPECT_EQ(10.0f, explosion->Radius);
    EXPECT_EQ(100.0f, explosion->Damage);
    EXPECT_EQ(50.0f, explosion->KnockbackForce);
    EXPECT_TRUE(blast->GetComponent<CCapsuleCollider>()->GetSensor());
    EXPECT_EQ(0.0f, blast->GetComponent<CRigidBody>()->GravityScale);
    EXPECT_EQ(rbt_Dynamic, blast->GetComponent<CRigidBody>()->GetRigidBodyType());
    EXPECT_TRUE(blast->GetTags().GetTags().empty());
    EXPECT_EQ(1u, explosions.size());
}

TEST_F(ProjectileTest, TheLevelEndsItButNeitherItsOwnerNorOtherUnits)
{
    // Tagged as level on purpose: the wall below has the same tag and does end the shot, so only
    // the owner's id can spare this one.
    const UniqueId owner = SpawnBlock("Turret", tag_Environment);
    SpawnBlock("Bot", tag_SpiderBot, Vector3(0.5f, 0.0f, 0.0f));
    const UniqueId shot = SpawnShot(3.0f, true, owner);
    // Ten frames in contact with both boxes, so surviving is not a matter of contacts yet to come.
    game->RunFrames(10);
    EXPECT_TRUE(Get(shot).IsValid());
    EXPECT_TRUE(Named("Explosion").empty());
    SpawnBlock("Wall", tag_Environment, Vector3(-0.5f, 0.0f, 0.0f));
    game->RunFrames(3);
    EXPECT_FALSE(Get(shot).IsValid());
    EXPECT_EQ(1u, Named("Explosion").size());
}

TEST_F(ProjectileTest, ThreeEndsInOneStepLeaveOneExplosion)
{
    // Both boxes are there before the shot, so its first contacts are with the two of them
    // together.
    SpawnBlock("Wall", tag_Environment, Vector3(0.5f, 0.0f, 0.0f));
    SpawnBlock("Floor", tag_Environment, Vector3(-0.5f, 0.0f, 0.0f));
    // Spent in the same step that first sees both contacts.
    const UniqueId shot = SpawnShot(1.5f / 64.0f);
    game->RunFrames(6);
    EXPECT_FALSE(Get(shot).IsValid());
    EXPECT_EQ(1u, Named("Explosion").size());
    // Counted twice over: one entity in the space and one entry in the fixture's list.
    EXPECT_EQ(1u, explosions.size());
}

TEST_F(ProjectileTest, RemovalByOtherCodeExplodesToo)
{
    // With no lifetime and no box near, the removal below is the only thing that can end the shot.
    const UniqueId shot = SpawnShot(3.0f, false);
    game->RunFrames(3);
    // Moved just before the removal, with no frame between. The explosion must appear at (1, 22,
    // 3), so a position remembered from an earlier step would fail.
    Get(shot)->GetComponent<CTransform>()->SetPosition(k_Start + Vector3(1.0f, 2.0f, 3.0f));
    space->RemoveEntity(shot);
    game->RunFrame();
    const std::vector<Handle<Entity>> made = Named("Explosion");
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(k_Start + Vector3(1.0f, 2.0f, 3.0f), made[0]->GetComponent<CTransform>()->GetPosition());
}

TEST_F(ProjectileTest, WithoutALifetimeItFliesOn)
{
    // A lifetime of 0.01 would be gone within the first step or so if it were counted; after 20
    // frames it must still be exactly 0.01.
    const UniqueId shot = SpawnShot(0.01f, false);
    game->RunFrames(20);
    EXPECT_TRUE(Get(shot).IsValid());
    EXPECT_EQ(0.01f, LifetimeOf(shot));
}
}
}

namespace Vireo::Test
{
namespace
{
// A scene load clears the spaces: the projectiles' explosions are made in the
// space that is going away, and must reach no system of the new scene.
TEST_F(ProjectileTest, ExplosionsOfProjectilesClearedByASceneLoadReachNothingOfTheNewScene)
{
    // Shots without a lifetime, so that the scene load is what ends them.
    for (int i = 0; i < 3; ++i)
        SpawnShot(3.0f, false);
    game->RunFrames(2);
    ASSERT_EQ(3u, Named("Shot").size());
    ASSERT_TRUE(game->LoadScene(GameHarness::FixturePath("CombatYard.scene")));
    // Drops whatever was noted up to the end of the load; only the five frames of the new scene
    // count.
    explosions.clear();
    game->RunFrames(5);
    // Looked up again, because the load replaced the space that the shots were in.
    const Handle<Space> fresh = GameHarness::GetSpace("Gameplay");
    ASSERT_TRUE(fresh.IsValid());
    // Shows that the new scene is really there; in an empty one the checks below would pass for
    // nothing.
    EXPECT_TRUE(fresh->GetEntity("Floor").IsValid());
    EXPECT_FALSE(GameHarness::FindEntity("Explosion").IsValid());
    EXPECT_FALSE(GameHarness::FindEntity("Shot").IsValid());
    EXPECT_TRUE(explosions.empty());
}
}
}
