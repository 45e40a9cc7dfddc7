/*
 * Checks the Rendering library's lifetime rules, its debug shapes and its world-to-screen
 * projection. The shape tests mostly skip rendering: a draw call appends line vertices, two per
 * line, to the debug manager's world or overlay list, and the test reads that list back. Vertices
 * pile up across calls, so tests that loop over cases reset the list before each one. The last
 * test instead renders a whole frame and counts bright pixels in the back buffer.
 */
#include "RendererFixture.h"

#include "Shapes.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderTargetManager.h"

#include <cmath>
#include <numbers>
#include <set>
#include <tuple>

namespace RendererTest
{
using namespace ZRV_CORE;
using Vireo::Rendering;
using ZRV_Engine::DebugSpaceOverlay;
using ZRV_Engine::DebugSpaceWorld;

namespace
{
const Vector4 k_White{1, 1, 1, 1};

// Looked up on every call because a test may tear the renderer down and make a new one; it is null
// while there is none.
DebugRenderManager* Debug()
{
    return RenderSystem::GetDebugRenderManager();
}

// Distance of p from the segment a-b.
float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b)
{
    const Vector3 ab = b - a;
    float t = (p - a).Dot(ab) / ab.LengthSq();
    // Clamping turns the distance to an endless line into the distance to the segment. For a =
    // (0,-1,0), b = (0,1,0) and p = (0,1.5,0), t is 5/4, clamped to 1, so the nearest point is b
    // and the distance 0.5.
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return (p - (a + ab * t)).Length();
}

// Applied right to left: scale, then turn, then move. The scale is uniform, so a cube keeps its
// shape and doubles in size.
const Matrix4 k_Pose = Matrix4::Translate(Vector3(2, -1, 4)) * Matrix4::RotateY(0.7f) * Matrix4::Scale(Vector3(2, 2, 2));
}

TEST_F(RendererFixture, TheLibrarysHandleIsValidInEveryCopyUntilUninitialize)
{
    // Taken before the teardown, so it shows whether a handle held elsewhere notices that its
    // object has gone.
    Vireo::Handle<ZRV_Engine::RenderAPI> copy = Rendering::GetRenderAPI();
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.Get(), Rendering::GetRenderAPI().Get());
    Rendering::Uninitialize();
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(copy.IsRemoved());
    EXPECT_FALSE(Rendering::GetRenderAPI().IsValid());
    EXPECT_EQ(RenderSystem::GetDebugRenderManager(), nullptr);
    // Drawing and reading back without a renderer do nothing.
    Rendering::DrawLine({}, {1, 0, 0}, k_White, 0);
    std::vector<uint8_t> pixels;
    unsigned width = 1, height = 1;
    EXPECT_FALSE(Rendering::ReadBackBuffer(pixels, width, height));
    const ZRV_Math::Vector2 screen = Rendering::WorldToScreen(Vector3());
    EXPECT_EQ(screen.x, 0.0f);
    // Leaves a renderer for TearDown to release, and shows that a new one does not revive a handle
    // to the old one.
    ASSERT_TRUE(Rendering::Initialize(k_Width, k_Height, false, false, 1.0f, 100.0f, nullptr));
    EXPECT_TRUE(Rendering::GetRenderAPI().IsValid());
    EXPECT_FALSE(copy.IsValid());
}

TEST_F(RendererFixture, TheLibraryRefusesValuesTheRendererRefuses)
{
    // Drops the fixture's renderer, so the invalid handle below reflects the refused calls and not
    // the one SetUp made.
    Rendering::Uninitialize();
    EXPECT_FALSE(Rendering::Initialize(1, 1, false, false, 1.0f, 100.0f, nullptr));
    // The last two floats are in descending order here, 10 then 1, where the accepted calls pass 1
    // then 100.
    EXPECT_FALSE(Rendering::Initialize(64, 48, false, false, 10.0f, 1.0f, nullptr));
    EXPECT_FALSE(Rendering::GetRenderAPI().IsValid());
    ASSERT_TRUE(Rendering::Initialize(k_Width, k_Height, false, false, 1.0f, 100.0f, nullptr));
}

TEST_F(RendererFixture, ACubeOfHalfSizeOneHasItsCornersAtThePosedUnitCorners)
{
    Rendering::DrawCube(1.0f, k_White, k_Pose, 0);
    // Twelve edges with two vertices each.
    ASSERT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), 24u);
    const DebugVertex* v = Debug()->GetVertices(DebugSpaceWorld);
    std::set<std::tuple<long, long, long>> seen;
    for (int i = 0; i < 24; ++i)
    {
        bool found = false;
        for (int corner = 0; corner < 8; ++corner)
        {
            // Each bit of the index picks the sign on one axis: corner 5, binary 101, is (1, -1,
            // 1) before the pose.
            const Vector3 expected = k_Pose * Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            if ((v[i].Position - expected).Length() < 1e-4f)
            {
                found = true;
                seen.insert({corner, 0, 0});
            }
        }
        EXPECT_TRUE(found) << i;
    }
    // The loop alone would pass if every vertex sat on the same corner; eight distinct indices
    // prove that none is missed.
    EXPECT_EQ(seen.size(), 8u);
}

TEST_F(RendererFixture, ASphereIsCentredWhereTheMatrixPutsTheOrigin)
{
    Rendering::DrawSphere(1.5f, k_White, Matrix4::Translate(Vector3(3, 2, 1)), 0);
    // A hundred lines. Only the distance from the centre is checked below, so the layout of the
    // rings is free to change.
    ASSERT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), 200u);
    const DebugVertex* v = Debug()->GetVertices(DebugSpaceWorld);
    for (int i = 0; i < 200; ++i)
        EXPECT_NEAR((v[i].Position - Vector3(3, 2, 1)).Length(), 1.5f, 1e-5f) << i;
}

TEST_F(RendererFixture, CapsuleLinesStayAtTheRadiusFromItsSegment)
{
    struct Case
    {
        const char* name;
        Vector3 p1, p2;
    };
    const Case cases[] = {
        {"upright", {0, -1, 0}, {0, 1, 0}},
        {"along x", {-2, 0, 0}, {1, 0, 0}},
        {"slanted", {0.3f, -0.5f, 0.2f}, {-0.4f, 0.8f, 1.1f}},
        {"coincident ends", {1, 1, 1}, {1, 1, 1}},
    };
    const float radius = 0.5f;
    // Has no scale, unlike k_Pose, because scaling would also stretch the radius and the distances
    // are compared with the plain 0.5.
    const Matrix4 rigid = Matrix4::Translate(Vector3(2, -1, 4)) * Matrix4::RotateY(0.7f);
    for (const Case& c : cases)
    {
        Debug()->ResetDebugLines();
        Rendering::DrawCapsule(c.p1, c.p2, radius, k_White, rigid, 0);
        const unsigned count = Debug()->GetVertexCount(DebugSpaceWorld);
        // A lower bound, as the count may differ by case; it also stops the loop below from
        // passing on an empty list.
        EXPECT_GT(count, 40u) << c.name;
        const Vector3 a = rigid * c.p1, b = rigid * c.p2;
        const DebugVertex* v = Debug()->GetVertices(DebugSpaceWorld);
        for (unsigned i = 0; i < count; ++i)
        {
            // Coincident ends leave no direction to project onto and would divide zero by zero, so
            // the distance is measured from the single point, as for a sphere.
            const float d = (b - a).LengthSq() > 0 ? SegmentDistance(v[i].Position, a, b) : (v[i].Position - a).Length();
            EXPECT_NEAR(d, radius, 1e-4f) << c.name << " vertex " << i;
        }
    }
}

TEST_F(RendererFixture, FlagBitZeroDrawsIntoTheOverlay)
{
    struct Case
    {
        unsigned flags;
        ZRV_Engine::DebugRenderSpace space;
    };
    // Flags 2 and 3 show that bit one does not affect the choice of space.
    const Case cases[] = {{0, DebugSpaceWorld}, {1, DebugSpaceOverlay}, {2, DebugSpaceWorld}, {3, DebugSpaceOverlay}};
    for (const Case& c : cases)
    {
        Debug()->ResetDebugLines();
        Rendering::DrawLine({}, {1, 0, 0}, k_White, c.flags);
        Rendering::DrawCube(1.0f, k_White, Matrix4(), c.flags);
        // Two vertices from the line plus 24 from the cube.
        EXPECT_EQ(Debug()->GetVertexCount(c.space), 26u) << c.flags;
    }
}

TEST_F(RendererFixture, AWireMeshDrawsThreeLinesPerWholeTriangle)
{
    struct Vertex56
    {
        float position[3];
        float rest[11];
    };
    static_assert(sizeof(Vertex56) == 56);
    Vertex56 vertices[7] = {};
    // Each x equals the vertex's index, so the endpoints read back later tell which vertices a
    // line joins.
    for (int i = 0; i < 7; ++i)
        vertices[i].position[0] = float(i);
    struct Case
    {
        const char* name;
        const void* data;
        unsigned count, stride, expected;
    };
    // Expected counts are six per whole triangle: seven vertices make two triangles, so 12, and
    // the seventh is left over. A stride of 8 cannot hold the 12 bytes of a position, so nothing
    // is drawn. The stride of 12 reads the same buffer as packed positions, where only the count
    // matters.
    const Case cases[] = {
        {"two whole triangles of seven vertices", vertices, 7, 56, 12},
        {"one triangle", vertices, 3, 56, 6},
        {"too few vertices", vertices, 2, 56, 0},
        {"no data", nullptr, 6, 56, 0},
        {"stride shorter than a position", vertices, 6, 8, 0},
        {"positions only", vertices, 6, 12, 12},
    };
    for (const Case& c : cases)
    {
        Debug()->ResetDebugLines();
        Rendering::DrawWireMesh(c.data, c.count, c.stride, k_White, Matrix4::Translate(Vector3(0, 5, 0)), 0);
        EXPECT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), c.expected) << c.name;
    }
    Debug()->ResetDebugLines();
    Rendering::DrawWireMesh(vertices, 3, 56, k_White, Matrix4::Translate(Vector3(0, 5, 0)), 0);
    const DebugVertex* v = Debug()->GetVertices(DebugSpaceWorld);
    // The edges run 0-1, 1-2 and 2-0, closing the triangle. Small whole numbers are exact in
    // floats, so equality is fine here.
    const float xs[6] = {0, 1, 1, 2, 2, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(v[i].Position.x, xs[i]) << i;
        EXPECT_EQ(v[i].Position.y, 5.0f) << i;
    }
}

TEST_F(RendererFixture, WorldToScreenGivesWindowPixelsFromTheCurrentCamera)
{
    Api().CameraAPI.SetPosition(Vector3(0, 0, 5));
    // The points lie 10 units in front of the camera, from z = 5 to z = -5, and the half angle is
    // 22.5 degrees. That gives a half height of about 4.14 and, at 64 by 48, a half width of about
    // 5.52.
    const float halfHeight = 10.0f * std::tan(std::numbers::pi_v<float> / 8.0f);
    const float halfWidth = halfHeight * float(k_Width) / float(k_Height);
    struct Case
    {
        const char* name;
        Vector3 point;
        float x, y;
    };
    // Screen y grows downwards, so the top-left corner has positive world y but maps to 0. Points
    // on or behind the eye plane have no usable projection and give the window's centre.
    const Case cases[] = {
        {"the look-at point", {0, 0, -5}, 32, 24},
        {"the top-left corner of the frustum", {-halfWidth, halfHeight, -5}, 0, 0},
        {"the bottom-right corner", {halfWidth, -halfHeight, -5}, 64, 48},
        {"behind the camera", {3, 3, 9}, 32, 24},
        {"on the eye plane", {3, 3, 5}, 32, 24},
    };
    for (const Case& c : cases)
    {
        const ZRV_Math::Vector2 screen = Rendering::WorldToScreen(c.point);
        EXPECT_NEAR(screen.x, c.x, 1e-3f) << c.name;
        EXPECT_NEAR(screen.y, c.y, 1e-3f) << c.name;
    }
}

// A larger picture, so that each shape covers enough pixels to count.
class LargeFrame : public RendererFixture
{
protected:
    unsigned Width() const override { return 320; }
    unsigned Height() const override { return 240; }
};

TEST_F(LargeFrame, DebugShapesFromAMovedCameraArePresented)
{
    // With the other passes off, nothing else prepares the scene colour and depth, so both are
    // cleared by hand before the frame.
    OnlyPasses({pn_DebugLinesProcess, pn_FinalPresentProcess});
    ID3D11DeviceContext* context = RenderSystem::GetRenderContextManager()->GetRenderContext();
    RenderSystem::GetRenderTargetManager()->ClearRenderTarget(context, SceneTarget, 0.05f, 0.05f, 0.1f, 1);
    ClearSceneDepth(1.0f);
    Api().CameraAPI.SetPosition(Vector3(0, 2, 9));
    // Takes a direction, not a point. The up vector is perpendicular to it: 1 * -0.2 + -0.2 * -1 =
    // 0.
    Api().CameraAPI.SetLookAt(Vector3(0, -0.2f, -1).Normalized());
    Api().CameraAPI.SetUp(Vector3(0, 1, -0.2f).Normalized());
    Rendering::DrawCube(0.8f, {1, 1, 0, 1}, Matrix4::Translate(Vector3(-3, 0, 0)) * Matrix4::RotateY(0.5f), 0);
    Rendering::DrawSphere(1.0f, {0, 1, 1, 1}, Matrix4::Translate(Vector3(-1, 0, 0)), 0);
    Rendering::DrawCapsule({0, -0.7f, 0}, {0, 0.7f, 0}, 0.5f, {1, 0, 1, 1}, Matrix4::Translate(Vector3(1, 0, 0)), 0);
    const auto cube = Vireo::AssetGenerator::MakeCube(1.0f, Vireo::AssetGenerator::Material{});
    ASSERT_EQ(sizeof(cube.vertices[0]), 56u);
    Rendering::DrawWireMesh(cube.vertices.data(), unsigned(cube.vertices.size()), 56, {1, 1, 1, 1},
                            Matrix4::Translate(Vector3(3, 0, 0)) * Matrix4::RotateY(0.6f) * Matrix4::RotateX(0.4f), 0);
    const Image image = Frame();
    SavePng(image, "debug-shapes");
    // Every shape lands in its own quarter of the picture.
    unsigned quarters[4] = {};
    // Columns map to quarters by integer division: at width 320, x = 79 gives 0 and x = 80 gives
    // 1. A sum above 300 needs more than one channel, which the two-channel shape colours can
    // reach.
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x)
            if (image.At(x, y).r + image.At(x, y).g + image.At(x, y).b > 300)
                ++quarters[x * 4 / image.width];
    for (int q = 0; q < 4; ++q)
        EXPECT_GT(quarters[q], 50u) << q;
    // Presenting a frame uses up the world lines, so a shape must be drawn again for every frame
    // it should appear in.
    EXPECT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), 0u);
}
}
