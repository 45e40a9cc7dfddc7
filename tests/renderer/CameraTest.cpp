/*
 * Checks how a camera moves and turns, what view matrix it gives, which boxes and spheres a
 * frustum keeps, and how the field-of-view offset and a resize change the projection. The
 * movement, view and plane tests use standalone Camera and Frustum objects, so they start from
 * default values and need no renderer. The fixture tests go through the renderer's shared camera
 * instead: they change it, render or resize, then read the frustum or the projection that the
 * renderer holds. Expected values are worked out by hand from the screen size and the near and far
 * planes of 1 and 100.
 */
#include "RendererFixture.h"

#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/Frustum.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderDataManager.h"

#include <cmath>
#include <numbers>

namespace RendererTest
{
using ZRV_CORE::Camera;
using ZRV_Engine::Frustum;

namespace
{
// A quarter turn in radians, which takes one axis exactly onto another, so the expected vectors
// are whole numbers.
constexpr float k_Quarter = std::numbers::pi_v<float> / 2.0f;

// Allows a small error per component, because the sine and cosine of a float quarter turn leave
// tiny remainders where the table says 0.
void ExpectVector(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}
}

TEST(CameraMoves, MovesAndTurnsFromTheDefaultCamera)
{
    struct Case
    {
        const char* name;
        void (*act)(Camera&);
        Vector3 position, lookAt, up, orientation;
    };
    // The default camera sits at the origin, looks down -z and has +y up; the rows list the state
    // after one call. In the last row the input (0, 0.25, 0.5) is recorded as (0, 0.5, 0.25),
    // since the vector's z goes to the yaw slot and its y to the z slot.
    const Case cases[] = {
        {"sideways along look x up", [](Camera& c) { c.MoveHorizontal(2); }, {2, 0, 0}, {0, 0, -1}, {0, 1, 0}, {}},
        {"up", [](Camera& c) { c.MoveVertical(3); }, {0, 3, 0}, {0, 0, -1}, {0, 1, 0}, {}},
        {"straight", [](Camera& c) { c.MoveStraight(4); }, {0, 0, -4}, {0, 0, -1}, {0, 1, 0}, {}},
        {"look left about up", [](Camera& c) { c.LookHorizontal(k_Quarter); }, {}, {-1, 0, 0}, {0, 1, 0}, {}},
        {"look up about the side", [](Camera& c) { c.LookVertical(k_Quarter); }, {}, {0, 1, 0}, {0, 0, 1}, {}},
        {"about a given axis", [](Camera& c) { c.RotateAxis({1, 0, 0}, k_Quarter); }, {}, {0, 1, 0}, {0, 0, 1}, {}},
        {"rotate x", [](Camera& c) { c.RotateX(k_Quarter); }, {}, {0, -1, 0}, {0, 0, -1}, {k_Quarter, 0, 0}},
        {"yaw", [](Camera& c) { c.Yaw(k_Quarter); }, {}, {1, 0, 0}, {0, 1, 0}, {0, k_Quarter, 0}},
        {"rotate z turns about z", [](Camera& c) { c.RotateZ(k_Quarter); }, {}, {0, 0, -1}, {1, 0, 0},
         {0, 0, k_Quarter}},
        {"rotate vector records x, z, y", [](Camera& c) { c.Rotate(Vector3(0, 0.25f, 0.5f)); }, {}, {}, {},
         {0, 0.5f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        // A new camera for each row, otherwise the moves and turns would add up from row to row.
        Camera camera;
        c.act(camera);
        ExpectVector(camera.GetPosition(), c.position, c.name);
        ExpectVector(camera.GetOrientation(), c.orientation, c.name);
        // A look direction has length, so a zero lookAt marks a row that checks only position and
        // orientation.
        if (c.lookAt.LengthSq() > 0)
        {
            ExpectVector(camera.GetLookAt(), c.lookAt, c.name);
            ExpectVector(camera.GetUp(), c.up, c.name);
        }
    }
}

TEST(CameraMoves, RotateVectorTurnsByItsXThenZThenY)
{
    // Turns about different axes do not commute, so the two cameras agree only if Rotate applies x
    // = 0.3, then z = -0.4 as yaw, then y = 0.7 about z.
    Camera byVector, byAngles;
    byVector.Rotate(Vector3(0.3f, 0.7f, -0.4f));
    byAngles.RotateX(0.3f);
    byAngles.Yaw(-0.4f);
    byAngles.RotateZ(0.7f);
    ExpectVector(byVector.GetLookAt(), byAngles.GetLookAt(), "look");
    ExpectVector(byVector.GetUp(), byAngles.GetUp(), "up");
}

TEST(CameraView, TheFirstViewIsTheIdentityAndFollowsTheCamera)
{
    Camera camera;
    camera.Render();
    EXPECT_EQ(camera.GetViewMatrix(), Matrix4());
    EXPECT_EQ(camera.GetViewInvMatrix(), Matrix4());
    camera.SetPosition(Vector3(1, 2, 3));
    camera.Render();
    // The view matrix takes the eye itself to the origin. The next point is 10 units further down
    // -z (3 - 10 = -7) and so lands at z = -10.
    ExpectVector(camera.GetViewMatrix() * Vector3(1, 2, 3), {0, 0, 0}, "eye at the origin");
    ExpectVector(camera.GetViewMatrix() * Vector3(1, 2, -7), {0, 0, -10}, "ahead down -z");
    ExpectVector(camera.GetViewInvMatrix() * Vector3(0, 0, 0), {1, 2, 3}, "inverse");
}

TEST(FrustumCulling, BoxesAndSpheresOnOrTouchingAPlaneAreDrawn)
{
    // The identity gives the planes of the cube from -1 to 1 on every axis.
    Frustum frustum;
    frustum.CreateFrustum(Matrix4());
    struct BoxCase
    {
        const char* name;
        AABB box;
        bool drawn;
    };
    // Boxes are given by centre and half extents. With centre x = 1.5, a half extent of 0.5
    // reaches back to exactly 1.0 and is kept, while 0.499 stops at 1.001 and is dropped. In the
    // last row the box reaches back to 0.9 on x and y, so no plane has it wholly outside.
    const BoxCase boxes[] = {
        {"inside", AABB(Vector3(0, 0, 0), 0.5f, 0.5f, 0.5f), true},
        {"beyond the right plane", AABB(Vector3(2, 0, 0), 0.5f, 0.5f, 0.5f), false},
        {"a face on the right plane", AABB(Vector3(1.5f, 0, 0), 0.5f, 0.5f, 0.5f), true},
        {"just beyond the right plane", AABB(Vector3(1.5f, 0, 0), 0.499f, 0.5f, 0.5f), false},
        {"below the bottom plane", AABB(Vector3(0, -3, 0), 1, 1, 1), false},
        {"beyond the far plane", AABB(Vector3(0, 0, 3), 1, 1, 1), false},
        {"enclosing the frustum", AABB(Vector3(0, 0, 0), 9, 9, 9), true},
        {"outside a corner but no single plane", AABB(Vector3(1.5f, 1.5f, 0), 0.6f, 0.6f, 0.6f), true},
    };
    for (const BoxCase& c : boxes)
        EXPECT_EQ(frustum.CullAABB(c.box), c.drawn) << c.name;
    struct SphereCase
    {
        const char* name;
        Vector3 centre;
        float radius;
        bool drawn;
    };
    // A sphere is dropped once its centre is further outside a plane than its radius: 2 - 1 = 1
    // still touches, 2.01 - 1 = 1.01 does not.
    const SphereCase spheres[] = {
        {"inside", {0, 0, 0}, 0.1f, true},
        {"touching the right plane from outside", {2, 0, 0}, 1.0f, true},
        {"beyond the right plane", {2.5f, 0, 0}, 1.0f, false},
        {"beyond the top plane", {0, 2.01f, 0}, 1.0f, false},
        {"through the near plane", {0, 0, -1.5f}, 1.0f, true},
    };
    for (const SphereCase& c : spheres)
        EXPECT_EQ(frustum.CullSphere(c.centre, c.radius), c.drawn) << c.name;
}

TEST_F(RendererFixture, TheCameraFrustumKeepsWhatIsAheadAndDropsWhatIsBehind)
{
    Api().CameraAPI.SetPosition(Vector3(0, 0, 5));
    Api().Render();
    // Read after the frame is rendered, so the planes belong to the camera at z = 5. With near 1
    // and far 100 it sees z from 4 to -95. Ten units ahead the half width is about 5.5, so the
    // sphere at x = 40 is far outside.
    const Frustum& frustum = *ZRV_CORE::RenderSystem::GetProcessManager()->GetFrustum();
    EXPECT_TRUE(frustum.CullAABB(AABB(Vector3(0, 0, -5), 1, 1, 1)));
    EXPECT_FALSE(frustum.CullAABB(AABB(Vector3(0, 0, 10), 1, 1, 1)));
    EXPECT_FALSE(frustum.CullAABB(AABB(Vector3(0, 0, -200), 1, 1, 1)));
    EXPECT_FALSE(frustum.CullSphere(Vector3(40, 0, -5), 1));
}

TEST_F(RendererFixture, FieldOfViewOffsetWidensTheAspectAndAResizeDropsIt)
{
    const float focal = 1.0f / std::tan(std::numbers::pi_v<float> / 8.0f);
    const float aspect = float(k_Width) / float(k_Height);
    // Held by reference: the checks below read the same matrix again after each change, so it must
    // be rebuilt in place.
    const Matrix4& projection = Api().UtilityAPI.GetProjectionMatrix();
    EXPECT_NEAR(projection.Elements[0], focal / aspect, 1e-5f);
    Api().CameraAPI.SetFOV(0.015f);
    EXPECT_FLOAT_EQ(Api().CameraAPI.GetFOV(), 0.015f);
    // The offset is added to the aspect ratio, so only the horizontal scale shrinks, here from
    // about 1.811 to 1.791.
    EXPECT_NEAR(projection.Elements[0], focal / (aspect + 0.015f), 1e-5f);
    EXPECT_NEAR(projection.Elements[5], focal, 1e-5f);
    Api().ResourceAPI.ResizeRenderTargets(100, 60);
    // 100 by 60 gives focal * 60 / 100, about 1.449. With the offset still added it would be about
    // 1.436.
    EXPECT_NEAR(projection.Elements[0], focal * 0.6f, 1e-5f);
    Api().CameraAPI.SetFOV(0.0f);
    EXPECT_NEAR(projection.Elements[0], focal * 0.6f, 1e-5f);
    EXPECT_NEAR(projection.Elements[5], focal, 1e-5f);
    EXPECT_NEAR(projection.Elements[10], 100.0f / (1.0f - 100.0f), 1e-5f);
    // This ratio stays at its starting value after the resize, while the width and height below
    // follow it.
    EXPECT_FLOAT_EQ(Api().UtilityAPI.GetScreenAspectRation(), aspect);
    EXPECT_EQ(Api().UtilityAPI.GetScreenWidth(), 100);
    EXPECT_EQ(Api().UtilityAPI.GetScreenHeight(), 60);
    EXPECT_FLOAT_EQ(Api().UtilityAPI.GetScreenNear(), 1.0f);
    EXPECT_FLOAT_EQ(Api().UtilityAPI.GetScreenDepth(), 100.0f);
    EXPECT_EQ(Api().UtilityAPI.QueryRenderables(50, 30), nullptr);
}

TEST_F(RendererFixture, TheRenderersCameraRebuildsTheProjectionOnSetFOVAndAStandaloneOneDoesNot)
{
    // 1 / tan(pi / 8) = 2.4142135 on both axes before the aspect ratio.
    const float focal = 2.4142135f;
    const float aspect = 64.0f / 48.0f;
    const Matrix4& projection = Api().UtilityAPI.GetProjectionMatrix();

    // Setting the offset on a camera the renderer does not own changes that camera's value and
    // leaves the shared projection alone.
    Camera standalone;
    standalone.SetFOV(0.5f);
    EXPECT_FLOAT_EQ(standalone.GetFOV(), 0.5f);
    EXPECT_NEAR(projection.Elements[0], focal / aspect, 1e-5f);

    ZRV_CORE::RenderSystem::GetCamera()->SetFOV(0.015f);
    EXPECT_FLOAT_EQ(Api().CameraAPI.GetFOV(), 0.015f);
    EXPECT_NEAR(projection.Elements[0], focal / (aspect + 0.015f), 1e-5f);
    EXPECT_NEAR(projection.Elements[5], focal, 1e-5f);
    // The orthographic matrix is rebuilt with the near and far planes (1 and 100).
    const Matrix4& ortho = ZRV_CORE::RenderSystem::GetRenderDataManager()->GetOrthoMatrix();
    EXPECT_NEAR(ortho.Elements[0], 2.0f / 64.0f, 1e-7f);
    EXPECT_NEAR(ortho.Elements[5], 2.0f / 48.0f, 1e-7f);
    // With near 1 and far 100 both depth terms are -1/99; together they take z = -1 to depth 0 and
    // z = -100 to depth 1.
    EXPECT_NEAR(ortho.Elements[10], 1.0f / (1.0f - 100.0f), 1e-7f);
    EXPECT_NEAR(ortho.Elements[14], 1.0f / (1.0f - 100.0f), 1e-7f);
}
}
