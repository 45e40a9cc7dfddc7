// Movement commands carried out: newest first, steering with its damping and
// arrival, circling in and out of the radius, turning a step at a time, both
// stops, and settings that would divide by zero.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "Core/Core_CTransform.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_AIMovement.h"
#include "Game/HeadingDelta.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Radians in one degree. The facing test divides by it to print a settled heading in degrees when
// its check fails.
constexpr float k_Degree = 3.14159265358979f / 180.0f;

// Builds a command in one expression, so that test bodies and parameter tables can list commands
// inline. The radius matters to the circling cases only; the other tests leave it at 5.
AIMovementCommand Command(std::int32_t type, const Vector3& target, std::int32_t mode, float radius = 5.0f)
{
    AIMovementCommand command(type, target, mode);
    command.Radius = radius;
    return command;
}

// Drives one unit through its movement component. SpawnUnit registers the unit, a test may then
// set a starting velocity on the body, and Run queues commands, plays one frame and returns the
// resulting velocity. Commands last a single frame, so a test that wants continued movement has to
// call Run again with the command repeated.
class MovementTest : public CombatTest
{
protected:
    // A weightless unit at position; it joins the systems in the first frame.
    UniqueId SpawnUnit(const Vector3& position, const AIMovementConfig& config = AIMovementConfig())
    {
        // Gravity is switched off so that the vertical velocity changes only if the movement code
        // touches it, and an idle unit stays at its spawn point.
        Archetype unit;
        unit.AddComponent<CTransform>()->SetPosition(position);
        unit.AddComponent<CRigidBody>()->GravityScale = 0.0f;
        unit.AddComponent<CAIMovement>()->Config = config;
        const UniqueId id = Spawn("Unit", unit);
        // Without this frame the systems would not know the unit yet, and the first Run would not
        // measure a movement update. Starting velocities are therefore set after SpawnUnit
        // returns.
        game->RunFrame();
        return id;
    }

    // Looks the component up by id on each call, so no test holds a reference across frames. The
    // entity must still exist, as the result is dereferenced unchecked.
    CAIMovement& Movement(const UniqueId& id) { return *Get(id)->GetComponent<CAIMovement>(); }
    CRigidBody& Body(const UniqueId& id) { return *Get(id)->GetComponent<CRigidBody>(); }
    CTransform& Transform(const UniqueId& id) { return *Get(id)->GetComponent<CTransform>(); }

    // Queues the commands (in order) before the next frame and returns the
    // velocity the frame's movement update left, before physics.
    Vector3 Run(const UniqueId& id, const std::vector<AIMovementCommand>& commands)
    {
        for (const AIMovementCommand& command : commands)
            Movement(id).Commands.push_back(command);
        Vector3 velocity;
        // The lambda captures locals by reference, so the probe has to be cleared before Run
        // returns. Otherwise a later frame would write into a dead stack variable.
        probe = [&](unsigned) { velocity = Body(id).GetLinearVelocity(); };
        game->RunFrame();
        probe = nullptr;
        // Checked on each call: one frame must use up the whole queue, whatever kinds it holds, or
        // leftovers would act on the next frame's result.
        EXPECT_FALSE(Movement(id).HasCommands());
        return velocity;
    }
};

// Compares component by component, expected value first. A tolerance of 0 demands equal values,
// and a NaN fails at any tolerance because no comparison with it holds.
void ExpectVector(const Vector3& expected, const Vector3& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// From rest the acceleration adds 2, and damping scales the sum by 1 - |v|^2 / 20^2: 2 x (1 - 4 /
// 400) = 1.98. Repeating this settles where damping removes just the 2 gained each frame, s = (s +
// 2)(1 - (s + 2)^2 / 400), which gives about 7.283.
TEST_F(MovementTest, SteeringFromRestGivesOnePointNineEightThenSettlesNearSevenPointTwoEightThree)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    // Far enough that the unit cannot reach or pass the target within the 301 frames, so the
    // steering direction stays +x.
    const Vector3 far(10000.0f, 5.0f, 0.0f);
    ExpectVector(Vector3(1.98f, 0.0f, 0.0f), Run(id, {Command(amt_Seek, far, amm_None)}), 1e-5f, "first frame");
    Vector3 velocity;
    for (int frame = 0; frame < 300; ++frame)
        velocity = Run(id, {Command(amt_Seek, far, amm_None)});
    // (s + 2)^3 = 2 * 20 * 20.
    const float settled = std::cbrt(800.0f) - 2.0f;
    EXPECT_NEAR(settled, velocity.x, 2e-3f);
    EXPECT_NEAR(0.0f, velocity.z, 1e-5f);
}

// ExpectedFactor scales the 1.98 of a first frame. The rows fit distance^2 / 5^2 - 1 held between
// 0 and 1: 7 gives 49 / 25 - 1 = 0.96, 3 falls below 0, and 7.5 gives 1.25, cut to 1. Full speed
// thus starts at 5 x sqrt(2), about 7.07.
struct ArriveCase
{
    // Becomes the test's name suffix, so it must be unique within the suite and made of letters
    // and digits.
    const char* Name;
    float Distance;
    float ExpectedFactor;
};

class MovementArriveTest : public MovementTest, public ::testing::WithParamInterface<ArriveCase>
{
};

TEST_P(MovementArriveTest, SlowsToNothingAtTheArrivalDistance)
{
    const ArriveCase& c = GetParam();
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    // Height does not count: the target lies 10 above.
    const Vector3 velocity = Run(id, {Command(amt_Seek, Vector3(0.0f, 15.0f, c.Distance), amm_Arrive)});
    ExpectVector(Vector3(0.0f, 0.0f, 1.98f * c.ExpectedFactor), velocity, 1e-5f, c.Name);
}

INSTANTIATE_TEST_SUITE_P(Distances, MovementArriveTest,
                         ::testing::Values(ArriveCase{"InsideStops", 3.0f, 0.0f}, ArriveCase{"NearSlows", 7.0f, 0.96f},
                                           ArriveCase{"PastTheRootTwoMarkIsFull", 7.5f, 1.0f}),
                         [](const ::testing::TestParamInfo<ArriveCase>& info) { return std::string(info.param.Name); });

TEST_F(MovementTest, FleeingWithArrivalGivesNothingWithinTheDistanceAndRunsAwayBeyond)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    // The target is 4 away, inside the arrival distance of 5, so the factor is 0. The unit has not
    // moved when the second command runs with amm_None, which checks the direction alone.
    ExpectVector(Vector3(), Run(id, {Command(amt_Flee, Vector3(4.0f, 5.0f, 0.0f), amm_Arrive)}), 1e-6f, "inside");
    ExpectVector(Vector3(-1.98f, 0.0f, 0.0f), Run(id, {Command(amt_Flee, Vector3(8.0f, 5.0f, 0.0f), amm_None)}), 1e-5f,
                 "away");
}

TEST_F(MovementTest, SteeringKeepsTheVerticalVelocityExactly)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    Body(id).SetLinearVelocity(Vector3(0.0f, -3.0f, 0.0f));
    const Vector3 velocity = Run(id, {Command(amt_Seek, Vector3(100.0f, 5.0f, 0.0f), amm_None)});
    // Vertical speed counts towards the damping below but is itself written back unchanged, hence
    // the exact comparison.
    EXPECT_EQ(-3.0f, velocity.y);
    // |(2, -3, 0)|^2 / 400 = 13 / 400 damps the sum.
    EXPECT_NEAR(2.0f * (1.0f - 13.0f / 400.0f), velocity.x, 1e-5f);
    // Straight above: only the damping acts, and with arrival nothing horizontal remains.
    Body(id).SetLinearVelocity(Vector3(4.0f, -3.0f, 0.0f));
    // The horizontal distance is far below 5, so arrival wipes out the leftover 4 along x, while
    // the fall of -3 survives.
    const Vector3 above = Run(id, {Command(amt_Seek, Vector3(0.0f, 50.0f, 0.0f), amm_Arrive)});
    ExpectVector(Vector3(0.0f, -3.0f, 0.0f), above, 1e-6f, "above with arrival");
}

TEST_F(MovementTest, TheLastQueuedCommandRunsFirst)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    // Queued: toward +x, then toward -x. The -x command runs first (-1.98), the +x one on its result (+0.02).
    const Vector3 velocity = Run(id, {Command(amt_Seek, Vector3(100.0f, 5.0f, 0.0f), amm_None),
                                      Command(amt_Seek, Vector3(-100.0f, 5.0f, 0.0f), amm_None)});
    // The sign proves the order: running the commands in queue order would leave -0.02 instead.
    EXPECT_NEAR(0.02f, velocity.x, 1e-4f);
    EXPECT_GT(velocity.x, 0.0f);
}

// Distance is measured from a centre at the origin, with a radius of 5 in each row. A unit exactly
// on the radius is treated like one inside and pushed straight out, whichever side was asked for.
struct CircleCase
{
    const char* Name;
    float Distance;
    std::int32_t Mode;
    // Steering direction before normalising, for a unit on +x of the centre.
    Vector3 Direction;
};

class MovementCircleTest : public MovementTest, public ::testing::WithParamInterface<CircleCase>
{
};

TEST_P(MovementCircleTest, SpiralsInToTheRadiusAndIsPushedOutInside)
{
    const CircleCase& c = GetParam();
    const UniqueId id = SpawnUnit(Vector3(c.Distance, 5.0f, 0.0f));
    const Vector3 velocity = Run(id, {Command(amt_Circle, Vector3(0.0f, 5.0f, 0.0f), c.Mode, 5.0f)});
    // Only the direction depends on the case; the speed from rest is 1.98 throughout. For (-6, 0,
    // -10), of length about 11.66, that gives roughly (-1.02, 0, -1.70).
    ExpectVector(c.Direction.Normalized() * 1.98f, velocity, 1e-5f, c.Name);
}

INSTANTIATE_TEST_SUITE_P(
    Radii, MovementCircleTest,
    ::testing::Values(CircleCase{"OutsideOneSideIsTangentPlusInward", 10.0f, amm_CounterClockwise, Vector3(-6.0f, 0.0f, -10.0f)},
                      CircleCase{"OutsideOtherSide", 10.0f, amm_Clockwise, Vector3(-6.0f, 0.0f, 10.0f)},
                      CircleCase{"OutsideWithoutASideIsInwardOnly", 10.0f, amm_None, Vector3(-1.0f, 0.0f, 0.0f)},
                      CircleCase{"OnTheRadiusIsPushedOut", 5.0f, amm_CounterClockwise, Vector3(1.0f, 0.0f, 0.0f)},
                      CircleCase{"InsideIsPushedOut", 4.0f, amm_Clockwise, Vector3(1.0f, 0.0f, 0.0f)}),
    [](const ::testing::TestParamInfo<CircleCase>& info) { return std::string(info.param.Name); });

// Heading in radians of the way the unit actually faces, with +x as 0 and +z as a quarter turn.
float ForwardHeading(const CTransform& transform)
{
    const Vector3 forward = transform.GetForward();
    return Heading(forward.x, forward.z);
}

TEST_F(MovementTest, FacingTurnsATurnStepAFrameUntilBothHeadingsShareADegree)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    // Forward +z is heading 90 degrees; the point on +x is heading 0.
    const Vector3 point(20.0f, 5.0f, 0.0f);
    const float start = ForwardHeading(Transform(id));
    Run(id, {Command(amt_Face, point, amm_None)});
    EXPECT_NEAR(start - 0.01f, ForwardHeading(Transform(id)), 1e-5f);
    // Turning from about 1.571 rad to below one degree (0.01745 rad) at 0.01 a frame takes 156
    // frames, so 200 leave room to settle.
    for (int frame = 0; frame < 200; ++frame)
        Run(id, {Command(amt_Face, point, amm_None)});
    const float settled = ForwardHeading(Transform(id));
    // The cast cuts towards zero, so any heading strictly between -1 and 1 degree passes. The unit
    // stops in that band, near 0.6 degrees, and not exactly on the point.
    EXPECT_EQ(0, static_cast<int>(settled * 180.0f * 0.318309873f)) << settled / k_Degree;
    Run(id, {Command(amt_Face, point, amm_None)});
    EXPECT_EQ(settled, ForwardHeading(Transform(id))) << "no turn once the degrees agree";
    EXPECT_EQ(Vector3(), Body(id).GetLinearVelocity());
}

TEST_F(MovementTest, FacingAlongTheVelocityTurnsTowardTravel)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    Body(id).SetLinearVelocity(Vector3(0.0f, 0.0f, -4.0f));
    const float start = ForwardHeading(Transform(id));
    // The zero target plays no part: with amm_AlongVelocity the heading to turn to comes from the
    // body's velocity.
    const Vector3 velocity = Run(id, {Command(amt_Face, Vector3(), amm_AlongVelocity)});
    // From 90 degrees toward -90: a half turn, taken as +pi, so the heading falls.
    EXPECT_NEAR(start - 0.01f, ForwardHeading(Transform(id)), 1e-5f);
    ExpectVector(Vector3(0.0f, 0.0f, -4.0f), velocity, 0.0f, "velocity untouched");
}

TEST_F(MovementTest, StopsHalveOrZeroTheHorizontalSpeedAndKeepTheVertical)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    Body(id).SetLinearVelocity(Vector3(4.0f, -1.0f, 6.0f));
    ExpectVector(Vector3(2.0f, -1.0f, 3.0f), Run(id, {Command(amt_Stop, Vector3(), amm_Damped)}), 1e-6f, "gradual");
    // Set again because the damped stop left (2, -1, 3).
    Body(id).SetLinearVelocity(Vector3(4.0f, -1.0f, 6.0f));
    ExpectVector(Vector3(0.0f, -1.0f, 0.0f), Run(id, {Command(amt_Stop, Vector3(), amm_None)}), 0.0f, "at once");
}

TEST_F(MovementTest, UnknownKindsAreConsumedAndDoNothing)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    Body(id).SetLinearVelocity(Vector3(1.0f, 0.0f, 2.0f));
    const ZRV_Math::Quaternion rotation = Transform(id).GetRotation();
    // Targets and modes are filled in so that a kind wrongly taken for seeking, turning or
    // stopping would change the velocity or rotation.
    const Vector3 velocity = Run(id, {Command(0, Vector3(9.0f, 0.0f, 9.0f), amm_Arrive),
                                      Command(6, Vector3(9.0f, 0.0f, 9.0f), amm_Damped),
                                      Command(amt_None, Vector3(9.0f, 0.0f, 9.0f), amm_None)});
    ExpectVector(Vector3(1.0f, 0.0f, 2.0f), velocity, 0.0f, "velocity");
    EXPECT_EQ(rotation, Transform(id).GetRotation());
}

TEST_F(MovementTest, AUnitWithoutCommandsKeepsItsVelocity)
{
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f));
    Body(id).SetLinearVelocity(Vector3(1.0f, 0.0f, 2.0f));
    ExpectVector(Vector3(1.0f, 0.0f, 2.0f), Run(id, {}), 0.0f, "velocity");
}

// Each row sets one setting to zero or below and states the velocity left after one command.
struct DivisorCase
{
    const char* Name;
    AIMovementConfig Config;
    AIMovementCommand Command;
    Vector3 StartVelocity;
    Vector3 Expected;
};

// With(20, 2, 5) would match the values the other tests' numbers rest on; each row departs from it
// in one argument.
AIMovementConfig With(float speed, float acceleration, float distance)
{
    AIMovementConfig config;
    config.MovementSpeed = speed;
    config.Acceleration = acceleration;
    config.MinimumTargetDistance = distance;
    return config;
}

class MovementDivisorTest : public MovementTest, public ::testing::WithParamInterface<DivisorCase>
{
};

// Skipped damping shows as a full 2 instead of 1.98. A damped stop divides by the acceleration, so
// -2 would turn (4, 6) into (-2, -3) if only zero were caught; the expected result is a complete
// horizontal stop.
TEST_P(MovementDivisorTest, SettingsThatWouldDivideByZeroLeaveNoNaN)
{
    const DivisorCase& c = GetParam();
    const UniqueId id = SpawnUnit(Vector3(0.0f, 5.0f, 0.0f), c.Config);
    Body(id).SetLinearVelocity(c.StartVelocity);
    ExpectVector(c.Expected, Run(id, {c.Command}), 1e-6f, c.Name);
}

INSTANTIATE_TEST_SUITE_P(
    Divisors, MovementDivisorTest,
    ::testing::Values(
        DivisorCase{"NoSpeedSkipsTheDamping", With(0.0f, 2.0f, 5.0f),
                    Command(amt_Seek, Vector3(100.0f, 5.0f, 0.0f), amm_None), Vector3(), Vector3(2.0f, 0.0f, 0.0f)},
        DivisorCase{"NegativeSpeedSkipsTheDamping", With(-20.0f, 2.0f, 5.0f),
                    Command(amt_Seek, Vector3(100.0f, 5.0f, 0.0f), amm_None), Vector3(), Vector3(2.0f, 0.0f, 0.0f)},
        DivisorCase{"NoArrivalDistanceSkipsTheArrival", With(20.0f, 2.0f, 0.0f),
                    Command(amt_Seek, Vector3(3.0f, 5.0f, 0.0f), amm_Arrive), Vector3(), Vector3(1.98f, 0.0f, 0.0f)},
        DivisorCase{"NoAccelerationStopsAtOnce", With(20.0f, 0.0f, 5.0f), Command(amt_Stop, Vector3(), amm_Damped),
                    Vector3(4.0f, -1.0f, 6.0f), Vector3(0.0f, -1.0f, 0.0f)},
        DivisorCase{"NegativeAccelerationStopsAtOnce", With(20.0f, -2.0f, 5.0f), Command(amt_Stop, Vector3(), amm_Damped),
                    Vector3(4.0f, -1.0f, 6.0f), Vector3(0.0f, -1.0f, 0.0f)}),
    [](const ::testing::TestParamInfo<DivisorCase>& info) { return std::string(info.param.Name); });
}
}
