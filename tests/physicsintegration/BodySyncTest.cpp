#include "Core/Physics/phBody.h"
#include "PhysicsFixture.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// What the component hands the body before a step, without gravity in the way.
class PhysicsBodySync : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        physics->SetGravity(Vector3(0.0f, 0.0f, 0.0f));
    }

    // A dynamic body at the position with a sphere of the radius, or a box of the half extents.
    Handle<Entity> MakeShaped(const Vector3& position, float radius, const Vector3& halfExtents)
    {
        Handle<Entity> body = MakeBody("Body", position);
        if (radius > 0.0f)
            body->AddComponent<CSphereCollider>(radius);
        else
            body->AddComponent<CBoxCollider>(halfExtents);
        return body;
    }

    static void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }
};

struct ForceCase
{
    const char* name;
    float radius;         // 0: a box
    Vector3 halfExtents;  // of the box
    float mass;           // density 1
    Vector3 force;
    Vector3 velocity;     // force x one step of 1/60 s: the force is per unit of mass
};

TEST_F(PhysicsBodySync, AForceIsPerUnitOfMass)
{
    const ForceCase cases[] = {
        {"ball of radius 1", 1.0f, {}, 4.18879f, {60.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"ball of radius 0.5", 0.5f, {}, 0.523599f, {0.0f, 30.0f, 0.0f}, {0.0f, 0.5f, 0.0f}},
        {"box of 2 x 1 x 1", 0.0f, {1.0f, 0.5f, 0.5f}, 2.0f, {0.0f, 0.0f, -120.0f}, {0.0f, 0.0f, -2.0f}},
        {"ball of radius 2", 2.0f, {}, 33.5103f, {6.0f, -12.0f, 18.0f}, {0.1f, -0.2f, 0.3f}},
    };
    float x = 0.0f;
    for (const ForceCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Apart, so no two of them touch.
        x += 10.0f;
        Handle<Entity> body = MakeShaped(Vector3(x, 0.0f, 0.0f), test.radius, test.halfExtents);
        Frames(1);
        ASSERT_NEAR(test.mass, BodyOf(body)->GetMass(), 1e-3f * test.mass);
        BodyOf(body)->SetForce(test.force);
        Frames(1);
        ExpectNear(test.velocity, BodyOf(body)->GetLinearVelocity(), 1e-4f, "velocity");
        ExpectNear(Vector3(x, 0.0f, 0.0f) + test.velocity * (1.0f / 60.0f), TransformOf(body)->GetPosition(), 1e-5f,
                   "position");
        // The force is spent in its step.
        Frames(1);
        ExpectNear(test.velocity, BodyOf(body)->GetLinearVelocity(), 1e-4f, "velocity a step later");
    }
}

struct WakeCase
{
    const char* name;
    Vector3 velocity;
    bool wakes;
};

TEST_F(PhysicsBodySync, AVelocitySetOnASleepingBodyWakesItAndMovesItThatStep)
{
    const WakeCase cases[] = {
        {"along x", {3.0f, 0.0f, 0.0f}, true},
        {"down", {0.0f, -1.5f, 0.0f}, true},
        {"slanted", {0.6f, 1.2f, -2.4f}, true},
        {"slow", {0.0f, 0.0f, 0.06f}, true},
        {"zero", {0.0f, 0.0f, 0.0f}, false},
    };
    float x = 0.0f;
    for (const WakeCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        x += 10.0f;
        const Vector3 start(x, 2.0f, 0.0f);
        Handle<Entity> body = MakeShaped(start, 0.5f, {});
        Frames(1);
        Frames(90); // a second and a half at rest
        ASSERT_FALSE(RecordOf(body)->Body->IsAwake());

        BodyOf(body)->SetLinearVelocity(test.velocity);
        Frames(1);
        EXPECT_EQ(test.wakes, RecordOf(body)->Body->IsAwake());
        ExpectNear(start + test.velocity * (1.0f / 60.0f), TransformOf(body)->GetPosition(), 1e-5f, "position");
        ExpectNear(test.velocity, BodyOf(body)->GetLinearVelocity(), 1e-5f, "velocity");
        space->RemoveEntity(body->GetId());
        Frames(1);
    }
}
}
