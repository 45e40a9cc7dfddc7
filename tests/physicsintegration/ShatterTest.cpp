/*
 * Cuts a crate into pieces through Physics::Shatter and checks the ids it returns, the entities
 * and bodies behind them, and what is left in the scene afterwards. Each test builds its crate
 * with MakeCrate and runs a frame before cutting, since only then does the physics system hold a
 * record for it. Pieces come back as ids, and a further frame runs before they are resolved
 * through the space. A refused cut must leave both the crate and the output list as they were.
 */
#include <algorithm>

#include "Core/Physics/phScene.h"
#include "Core/PhysicsIntegration/Core_Physics.h"
#include "PhysicsFixture.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
class PhysicsShatter : public PhysicsFixture
{
protected:
    // Gravity is off, so the crate stays at the given position and a cut through that point goes
    // through its centre. The layers, surface values and density all differ from one another, so a
    // value copied to the wrong field of a piece would show.
    Handle<Entity> MakeCrate(const Vector3& position)
    {
        Handle<Entity> crate = MakeBody("Crate", position);
        Handle<CBoxCollider> box = crate->AddComponent<CBoxCollider>();
        box->LayersIn = 3;
        box->LayersToCheck = 5;
        box->RayCastLayers = 6;
        box->SetFriction(0.6f);
        box->SetRestitution(0.1f);
        box->SetDensity(2.0f);
        BodyOf(crate)->GravityScale = 0.0f;
        return crate;
    }
};

TEST_F(PhysicsShatter, OneCutMakesTwoPiecesThatLiveOn)
{
    Handle<Entity> crate = MakeCrate(Vector3(0.0f, 5.0f, 0.0f));
    Frames(1);
    const UniqueId id = crate->GetId();
    // Starts with one foreign id to show that pieces are appended: one old entry plus two pieces
    // gives 3, and the loop below begins at index 1.
    std::vector<UniqueId> pieces(1, UniqueId(7));
    // Spread 0: the plane runs through the centre, so it always cuts.
    ASSERT_TRUE(Physics::Shatter(id, Vector3(0.0f, 5.0f, 0.0f), 0.0f, 1, pieces));
    ASSERT_EQ(3u, pieces.size());
    EXPECT_EQ(UniqueId(7), pieces[0]);
    EXPECT_EQ(nullptr, physics->FindRecord(id));
    Frames(1);
    EXPECT_FALSE(space->GetEntity(id).IsValid());
    for (std::size_t i = 1; i < pieces.size(); ++i)
    {
        const Handle<Entity> piece = space->GetEntity(pieces[i]);
        ASSERT_TRUE(piece.IsValid());
        EXPECT_EQ("Crate", piece->GetName());
        EXPECT_TRUE(piece->GetTags().HasTag(33554431u));
        const Handle<CSphereCollider> sphere = piece->GetComponent<CSphereCollider>();
        ASSERT_TRUE(sphere.IsValid());
        // The collider of a piece only carries the settings; its radius of 0 shows that the
        // geometry lives in the body's hull.
        EXPECT_FLOAT_EQ(0.0f, sphere->GetRadius());
        EXPECT_EQ(3, sphere->LayersIn);
        EXPECT_EQ(5, sphere->LayersToCheck);
        EXPECT_EQ(6u, sphere->RayCastLayers);
        EXPECT_FLOAT_EQ(0.6f, sphere->GetFriction());
        EXPECT_FLOAT_EQ(0.1f, sphere->GetRestitution());
        EXPECT_FLOAT_EQ(2.0f, sphere->GetDensity());
        EXPECT_FLOAT_EQ(0.0f, BodyOf(piece)->GravityScale);
        // Adopted: its body is the engine's hull piece, not a sphere.
        SPhysics::BodyRecord* record = physics->FindRecord(pieces[i]);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(nullptr, record->Body->spheres);
        EXPECT_NE(nullptr, record->Body->hulls);
    }

    // Rays find pieces by the copied layers, and a piece can be cut again.
    RayCastQuery ray;
    ray.Origin = Vector3(0.0f, 9.0f, 0.0f);
    ray.Direction = Vector3(0.0f, -1.0f, 0.0f);
    // As bits, 2 overlaps LayersIn (3) and RayCastLayers (6) but not LayersToCheck (5).
    ray.Layers = 2;
    SpaceView view;
    ASSERT_TRUE(Physics::RayCast(view, ray));
    EXPECT_NE(pieces.end(), std::find(pieces.begin(), pieces.end(), ray.HitId));
    std::vector<UniqueId> again;
    // The direction has length 1, so HitFraction serves as a distance: a surface met at y 5.5
    // gives 9 - 3.5 - 0.1 = 5.4, a point just below that surface.
    ASSERT_TRUE(Physics::Shatter(ray.HitId, Vector3(0.0f, ray.Origin.y - ray.HitFraction - 0.1f, 0.0f), 0.0f, 1, again));
    EXPECT_EQ(2u, again.size());
    Frames(2);
}

TEST_F(PhysicsShatter, APieceKeepsItsHullThroughARebuild)
{
    Handle<Entity> crate = MakeCrate(Vector3(0.0f, 5.0f, 0.0f));
    Frames(1);
    std::vector<UniqueId> pieces;
    ASSERT_TRUE(Physics::Shatter(crate->GetId(), Vector3(0.0f, 5.0f, 0.0f), 0.0f, 1, pieces));
    Frames(1);
    const Handle<Entity> piece = space->GetEntity(pieces.at(0));
    ASSERT_TRUE(piece.IsValid());
    const float mass = BodyOf(piece)->GetMass();
    EXPECT_GT(mass, 0.0f);
    phBody* before = physics->FindRecord(piece->GetId())->Body;
    BodyOf(piece)->SetLockedAxes(rbal_XAxis);
    ColliderOf(piece)->SetFriction(0.3f);
    Frames(2);
    SPhysics::BodyRecord* record = physics->FindRecord(piece->GetId());
    ASSERT_NE(nullptr, record);
    // The old address is only compared, never read, since the body it named has been replaced.
    EXPECT_NE(before, record->Body);
    EXPECT_NE(0u, record->Body->flags & phBody::e_lockAxisXFlag);
    // Still the cut hull, not the radius-0 sphere, with the new friction.
    ASSERT_NE(nullptr, record->Body->hulls);
    EXPECT_EQ(nullptr, record->Body->spheres);
    EXPECT_FLOAT_EQ(0.3f, record->Body->hulls->friction);
    EXPECT_NEAR(mass, BodyOf(piece)->GetMass(), 1e-5f);
}

TEST_F(PhysicsShatter, ThreeCutsMakeAtMostEightPieces)
{
    Handle<Entity> crate = MakeCrate(Vector3(0.0f, 5.0f, 0.0f));
    Frames(1);
    std::vector<UniqueId> pieces;
    // Each plane can at most double the count, 1 to 2 to 4 to 8. The first one runs through the
    // centre, so there are at least two.
    ASSERT_TRUE(Physics::Shatter(crate->GetId(), Vector3(0.0f, 5.0f, 0.0f), 0.0f, 3, pieces));
    EXPECT_GE(pieces.size(), 2u);
    EXPECT_LE(pieces.size(), 8u);
    Frames(5);
}

TEST_F(PhysicsShatter, RefusalsChangeNothing)
{
    Handle<Entity> crate = MakeCrate(Vector3(0.0f, 5.0f, 0.0f));
    Handle<Entity> ball = MakeBody("Ball", Vector3(3.0f, 5.0f, 0.0f));
    ball->AddComponent<CSphereCollider>();
    Frames(1);
    std::vector<UniqueId> pieces;
    // All refusals share one list, so the single check for an empty list covers each of them: an
    // unknown id, zero cuts, a sphere, and a plane that misses.
    EXPECT_FALSE(Physics::Shatter(UniqueId::Generate(), Vector3(), 0.0f, 1, pieces));
    EXPECT_FALSE(Physics::Shatter(crate->GetId(), Vector3(0.0f, 5.0f, 0.0f), 0.0f, 0, pieces));
    EXPECT_FALSE(Physics::Shatter(ball->GetId(), Vector3(3.0f, 5.0f, 0.0f), 0.0f, 1, pieces));
    // A plane through a point far away misses the hull.
    EXPECT_FALSE(Physics::Shatter(crate->GetId(), Vector3(100.0f, 100.0f, 100.0f), 0.0f, 1, pieces));
    EXPECT_TRUE(pieces.empty());
    Frames(1);
    ASSERT_NE(nullptr, physics->FindRecord(crate->GetId()));
    EXPECT_NE(nullptr, physics->FindRecord(crate->GetId())->Body);
    EXPECT_TRUE(space->GetEntity(crate->GetId()).IsValid());
    EXPECT_NE(nullptr, RecordOf(crate)->Body->userData);
}

TEST_F(PhysicsShatter, PiecesGoWithTheirEntitiesAndTheSceneHeapComesBack)
{
    // An ASSERT that fails in here leaves only the lambda, not the test, so the rounds after it
    // still run.
    const auto round = [&] {
        Handle<Entity> crate = MakeCrate(Vector3(0.0f, 5.0f, 0.0f));
        Frames(1);
        std::vector<UniqueId> pieces;
        ASSERT_TRUE(Physics::Shatter(crate->GetId(), Vector3(0.0f, 5.0f, 0.0f), 0.1f, 2, pieces));
        Frames(1);
        for (const UniqueId& piece : pieces)
            space->RemoveEntity(piece);
        // The last pieces' contacts end at the step after they left.
        Frames(2);
    };
    const int bodiesBefore = physics->GetScene().GetBodyCount();
    // One round first: the scene's pools and tree grow once and keep their size.
    round();
    // Measured after the warm-up round, so a block that a later round fails to give back shows as
    // fewer free bytes.
    const std::int64_t baseline = physics->GetScene().heap.GetFreeBytes();
    for (int i = 0; i < 5; ++i)
        round();
    EXPECT_EQ(bodiesBefore, physics->GetScene().GetBodyCount());
    EXPECT_EQ(baseline, physics->GetScene().heap.GetFreeBytes());
    EXPECT_TRUE(physics->i_GetRecords().empty());
}
}
