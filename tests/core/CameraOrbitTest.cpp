/*
 * Checks that orbiting a camera moves its position around a centre and leaves it facing that
 * centre. Each table row supplies a start, centre and axis with the position and directions
 * expected after a quarter turn. A fresh camera runs each row, so no orientation carries over
 * between rows.
 */
#include <gtest/gtest.h>

#include "Core/SceneRendering/Core_CCamera.h"

namespace Vireo::Test
{
using ZRV_Math::Vector3;

namespace
{
constexpr float k_QuarterTurn = 1.57079632679f;

struct OrbitCase
{
    const char* name;
    Vector3 start, centre, axis;
    Vector3 position, forward, up;
};

// Compares by component, since a float quarter turn leaves tiny residues where the exact result is
// zero.
void ExpectNear(const Vector3& expected, const Vector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

TEST(CameraOrbitTest, TheAxisBecomesUpBeforeTheCameraLooksAtTheCentre)
{
    // A quarter turn each; Up is what the look at the centre leaves of the axis.
    const OrbitCase cases[] = {
        {"about y", {10, 0, 5}, {10, 0, 0}, {0, 1, 0}, {15, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        {"about z, leaning towards the axis", {3, 0, 4}, {0, 0, 0}, {0, 0, 1}, {0, 3, 4}, {0, -0.6f, -0.8f},
         {0, -0.8f, 0.6f}},
        {"about x, leaning towards the axis", {4, 0, 3}, {0, 0, 0}, {1, 0, 0}, {4, -3, 0}, {-0.8f, 0.6f, 0},
         {0.6f, 0.8f, 0}},
        {"about x, ending below the centre", {0, 0, 5}, {0, 0, 0}, {1, 0, 0}, {0, -5, 0}, {0, 1, 0}, {1, 0, 0}},
        {"about -x round a raised centre", {0, 2, 3}, {0, 2, 0}, {-1, 0, 0}, {0, 5, 0}, {0, -1, 0}, {-1, 0, 0}},
    };
    for (const OrbitCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CCamera camera;
        camera.Position = test.start;
        camera.Orbit(test.centre, k_QuarterTurn, test.axis);
        // For "about y", the offset (0, 0, 5) turns into (5, 0, 0), so the centre (10, 0, 0) gives
        // (15, 0, 0).
        ExpectNear(test.position, camera.Position, "position");
        ExpectNear(test.forward, camera.GetForward(), "forward");
        ExpectNear(test.up, camera.GetUp(), "up");
        ExpectNear(Vector3(1, 0, 0), camera.GetRight(), "right");
        // A rotation keeps the radius.
        EXPECT_NEAR((test.start - test.centre).Length(), (camera.Position - test.centre).Length(), 1e-5f);
    }
}
}
}
