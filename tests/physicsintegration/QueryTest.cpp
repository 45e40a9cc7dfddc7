/*
 * Checks the ray, box, time of impact, distance and advance queries against bodies made by the
 * fixture. New bodies need one frame before a query can find them, but positions and velocities
 * set afterwards are read by the pair queries without another frame. A query struct holds both the
 * input and the answer, so a test that uses one twice has to mind what the last call left in it.
 */
#include <cfloat>

#include "Core/Physics/phScene.h"
#include "Core/PhysicsIntegration/Core_Physics.h"
#include "PhysicsFixture.h"
#include "ZRV_Math/Rotation.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::AABB;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

namespace
{
class PhysicsQueries : public PhysicsFixture
{
protected:
    Handle<Entity> MakeSphere(const std::string& name, const Vector3& position, RigidBodyType type = rbt_Static)
    {
        Handle<Entity> entity = MakeBody(name, position, type);
        entity->AddComponent<CSphereCollider>();
        return entity;
    }

    SpaceView view;
};

TEST_F(PhysicsQueries, RaysReportTheNearestAcceptedHitInUnitsOfTheirDirection)
{
    Handle<Entity> ground = MakeGround();
    Handle<Entity> near = MakeSphere("Near", Vector3(0.0f, 3.0f, 0.0f));
    Handle<Entity> hidden = MakeSphere("Hidden", Vector3(0.0f, 6.0f, 0.0f));
    // On layer 2 alone, this sphere is skipped by the first ray although it lies nearer to the
    // origin than Near.
    ColliderOf(hidden)->RayCastLayers = 2;
    // Lies in the ray's path above both spheres, but has no shape to hit.
    MakeBody("NoCollider", Vector3(0.0f, 7.0f, 0.0f), rbt_Static);
    Frames(1);

    RayCastQuery ray;
    ray.Origin = Vector3(0.0f, 8.0f, 0.0f);
    // The length of 2 is deliberate: fractions count whole directions, so a MaxFraction of 10
    // reaches 20 units.
    ray.Direction = Vector3(0.0f, -2.0f, 0.0f);
    ray.MaxFraction = 10.0f;
    ASSERT_TRUE(Physics::RayCast(view, ray));
    // The near sphere's top is at y = 3.5, 4.5 below the origin: 2.25 directions.
    EXPECT_EQ(near->GetId(), ray.HitId);
    EXPECT_EQ(&near->GetTags(), ray.HitTags);
    EXPECT_NEAR(2.25f, ray.HitFraction, 1e-3f);
    EXPECT_NEAR(1.0f, ray.HitNormal.y, 1e-3f);

    ray.Layers = 2;
    ASSERT_TRUE(Physics::RayCast(view, ray));
    EXPECT_EQ(hidden->GetId(), ray.HitId);
    // Hidden's top is at y = 6.5, 1.5 below the origin: 1.5 / 2 = 0.75.
    EXPECT_NEAR(0.75f, ray.HitFraction, 1e-3f);

    // Too short to reach, or a mask nothing carries: nothing written.
    RayCastQuery miss;
    miss.Origin = Vector3(0.0f, 8.0f, 0.0f);
    miss.Direction = Vector3(0.0f, -1.0f, 0.0f);
    miss.Layers = 0;
    EXPECT_FALSE(Physics::RayCast(view, miss));
    EXPECT_EQ(UniqueId(0), miss.HitId);
    miss.Layers = 1;
    // Four units down from y = 8 ends at y = 4, short of Near's top at 3.5.
    miss.MaxFraction = 4.0f;
    EXPECT_FALSE(Physics::RayCast(view, miss));
    // A ray without a direction is answered with false as well.
    miss.Direction = Vector3(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(Physics::RayCast(view, miss));
    (void)ground;
}

TEST_F(PhysicsQueries, BoxQueriesAreInclusiveAndAppend)
{
    Handle<Entity> a = MakeSphere("A", Vector3(0.0f, 0.0f, 0.0f));
    Handle<Entity> b = MakeSphere("B", Vector3(5.0f, 0.0f, 0.0f));
    MakeBody("NoCollider", Vector3(1.0f, 0.0f, 0.0f), rbt_Static);
    Frames(1);
    AABBQuery query;
    // Its face touches A's box at x = 0.5.
    query.Box = AABB(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(Physics::QueryAABB(view, query));
    // The body without a collider sits at the very centre of the box and is still not reported; B
    // starts at x = 4.5, beyond the box's end at 1.5.
    ASSERT_EQ(1u, query.HitIds.size());
    EXPECT_EQ(a->GetId(), query.HitIds[0]);
    EXPECT_EQ(&a->GetTags(), query.HitTags[0]);
    ASSERT_TRUE(Physics::QueryAABB(view, query));
    // A is now listed twice: earlier hits are neither cleared nor checked for duplicates, so a
    // caller reusing a query must empty it.
    EXPECT_EQ(2u, query.HitIds.size());
    query.Layers = 4;
    EXPECT_FALSE(Physics::QueryAABB(view, query));
    // A query that finds nothing returns false and leaves the earlier hits in place.
    EXPECT_EQ(2u, query.HitIds.size());
    (void)b;
}

TEST_F(PhysicsQueries, TimeOfImpactOfClosingSpheres)
{
    // Gap 0.2 closed at 24 units a second: half of a 1/60 s step.
    Handle<Entity> a = MakeSphere("A", Vector3(0.0f, 0.0f, 0.0f), rbt_Kinematic);
    Handle<Entity> b = MakeSphere("B", Vector3(1.2f, 0.0f, 0.0f), rbt_Kinematic);
    Frames(1);
    TOIQuery query = Between<TOIQuery>(a, b);
    // Set after the frame on purpose: a step at this speed would move A by 0.4 and use up the gap
    // before the query.
    BodyOf(a)->SetLinearVelocity(24.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Physics::QueryTOI(view, query));
    // The engine stops a little inside the radii (three slops of 0.005 over 0.4 a step).
    EXPECT_NEAR(0.5375f, query.Fraction, 0.01f);

    BodyOf(a)->SetLinearVelocity(-24.0f, 0.0f, 0.0f);
    // The last call overwrote Fraction with its answer, so it goes back to the whole step.
    query.Fraction = 1.0f;
    EXPECT_FALSE(Physics::QueryTOI(view, query));
    EXPECT_EQ(FLT_MAX, query.Fraction);

    // Centres 0.5 apart with radii of 0.5 each means the spheres already overlap. That gives the
    // same answer as moving apart: false and FLT_MAX.
    TransformOf(b)->SetPosition(0.5f, 0.0f, 0.0f);
    query.Fraction = 1.0f;
    EXPECT_FALSE(Physics::QueryTOI(view, query));
    EXPECT_EQ(FLT_MAX, query.Fraction);
}

TEST_F(PhysicsQueries, DistanceMeasuresBetweenCores)
{
    Handle<Entity> a = MakeSphere("A", Vector3(0.0f, 0.0f, 0.0f));
    Handle<Entity> b = MakeSphere("B", Vector3(3.0f, 4.0f, 0.0f));
    Frames(1);
    DistanceQuery query = Between<DistanceQuery>(a, b);
    ASSERT_TRUE(Physics::QueryDistance(view, query));
    // The offset (3, 4) has length 5, centre to centre; the surfaces are only 4 apart. The
    // reported points are likewise the centres.
    EXPECT_NEAR(5.0f, query.Distance, 1e-3f);
    EXPECT_NEAR(3.0f, query.PointB.x, 1e-3f);
    EXPECT_NEAR(0.0f, query.PointA.x, 1e-3f);
}

TEST_F(PhysicsQueries, AdvanceStartsAtTheTransformEvenWithAnOffsetCollider)
{
    // Dynamic, so that its centre of mass lies at the offset sphere's centre.
    Handle<Entity> ball = MakeBody("Ball", Vector3(1.0f, 2.0f, 3.0f));
    // Without gravity the frames leave the ball at its height.
    BodyOf(ball)->GravityScale = 0.0f;
    ball->AddComponent<CSphereCollider>()->SetOffset(2.0f, 0.0f, 0.0f);
    Frames(1);
    ASSERT_NEAR(2.0f, RecordOf(ball)->Body->sweep.localCenter.x, 1e-4f);
    TransformOf(ball)->SetRotation(ZRV_Math::ToQuaternion(Vector3(0, 1, 0), 0.5f));
    Vector3 position;
    Quaternion rotation;
    // Fraction 0 must give back the transform itself. The centre of mass is at x = 1 + 2 cos 0.5,
    // about 2.76, so an answer not converted back from it would fail.
    ASSERT_TRUE(Physics::Advance(TransformOf(ball), BodyOf(ball), 0.0f, position, rotation));
    EXPECT_NEAR(1.0f, position.x, 1e-4f);
    EXPECT_NEAR(2.0f, position.y, 1e-4f);
    EXPECT_NEAR(3.0f, position.z, 1e-4f);
    EXPECT_NEAR(0.5f, rotation.GetAngle(), 1e-4f);

    // Half a step at 6 units a second moves 0.05 without turning.
    BodyOf(ball)->SetLinearVelocity(6.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Physics::Advance(TransformOf(ball), BodyOf(ball), 0.5f, position, rotation));
    EXPECT_NEAR(1.05f, position.x, 1e-4f);
    EXPECT_NEAR(0.5f, rotation.GetAngle(), 1e-4f);

    // An offset sweep starts where the body is: two spheres 0.2 apart along the offset's line.
    Handle<Entity> target = MakeBody("Target", Vector3(4.2f, 2.0f, 3.0f), rbt_Kinematic);
    target->AddComponent<CSphereCollider>();
    // Without the turn the offset points along x again, straight at the target.
    TransformOf(ball)->SetRotation(Quaternion());
    Frames(1);
    TOIQuery query = Between<TOIQuery>(ball, target);
    BodyOf(ball)->SetLinearVelocity(24.0f, 0.0f, 0.0f);
    // The frame above stepped the ball at 6 units a second, about 0.1, so it is put back to
    // restore the gap.
    TransformOf(ball)->SetPosition(1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(Physics::QueryTOI(view, query));
    // The engine stops a little inside the radii (three slops of 0.005 over 0.4 a step).
    EXPECT_NEAR(0.5375f, query.Fraction, 0.01f);
}

TEST_F(PhysicsQueries, UnknownEntitiesAndNoSystemAnswerFalse)
{
    Handle<Entity> loose = space->AddEntity("Loose", UniqueId::Generate());
    loose->AddComponent<CTransform>();
    Handle<CRigidBody> body;
    // A recognisable value, to show that a refused call leaves its output alone.
    Vector3 position(7.0f, 7.0f, 7.0f);
    Quaternion rotation;
    EXPECT_FALSE(Physics::Advance(TransformOf(loose), body, 0.0f, position, rotation));
    EXPECT_FLOAT_EQ(7.0f, position.x);
    TOIQuery toi;
    toi.TransformA = TransformOf(loose);
    toi.TransformB = TransformOf(loose);
    toi.Fraction = 0.25f;
    EXPECT_FALSE(Physics::QueryTOI(view, toi));
    // Fraction stays as it was here, whereas a miss between known bodies writes FLT_MAX; both
    // return false.
    EXPECT_FLOAT_EQ(0.25f, toi.Fraction);
    DistanceQuery distance;
    EXPECT_FALSE(Physics::QueryDistance(view, distance));

    // Core stops in the middle of the test, so the calls below have to give up before they reach a
    // physics system.
    Core::Uninitialize();
    EXPECT_EQ(nullptr, SPhysics::GetInstance());
    RayCastQuery ray;
    ray.Direction = Vector3(0, -1, 0);
    EXPECT_FALSE(Physics::RayCast(view, ray));
    AABBQuery box;
    EXPECT_FALSE(Physics::QueryAABB(view, box));
    std::vector<UniqueId> pieces;
    EXPECT_FALSE(Physics::Shatter(UniqueId::Generate(), Vector3(), 0.0f, 1, pieces));
    // Started again so that the fixture's TearDown has a Core to shut down.
    Core::Initialize();
}
}
