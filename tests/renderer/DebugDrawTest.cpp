/*
 * Checks how debug shapes are queued as line vertices and how the queues are drawn. A draw call
 * turns its shape into pairs of vertices and appends them to one space: screen, world or overlay.
 * Some tests read the queue back through the manager's GetVertexCount and GetVertices; others run
 * the debug-lines pass and look at draw calls, buffer maps or lit pixels. Call counters are reset
 * after the clears and just before rendering, so that they hold that frame's work alone.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderTargetManager.h"

#include <cmath>

namespace RendererTest
{
using namespace ZRV_CORE;
using ZRV_Engine::DebugRenderSpace;
using ZRV_Engine::DebugSpaceOverlay;
using ZRV_Engine::DebugSpaceScreen;
using ZRV_Engine::DebugSpaceWorld;

namespace
{
const Vector4 k_White{1, 1, 1, 1};

DebugRenderManager* Debug()
{
    return RenderSystem::GetDebugRenderManager();
}

ID3D11DeviceContext* Context()
{
    return RenderSystem::GetRenderContextManager()->GetRenderContext();
}
}

TEST_F(RendererFixture, EachShapeQueuesItsVertexCount)
{
    ZRV_Engine::DebugRenderAPI& draw = Api().DebugRenderAPI;
    const Matrix4 m = Matrix4::Translate(Vector3(1, 0, 0));
    // An edge takes two vertices, so the 12 edges of a box give 24. The plain sphere has 25
    // meridians of 12 segments, 25 * 12 * 2 = 600, while the overload with a matrix is coarser and
    // gives 200.
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; converting them
        // to this type also settles what their auto parameter is.
        void (*queue)(ZRV_Engine::DebugRenderAPI&, const Matrix4&);
        unsigned vertices;
    };
    const Case cases[] = {
        {"line", [](auto& d, const Matrix4&) { d.DrawLine({}, k_White, {1, 1, 1}, k_White, DebugSpaceWorld); }, 2},
        {"line with matrix", [](auto& d, const Matrix4& m) { d.DrawLine({}, k_White, {1, 1, 1}, k_White, m, DebugSpaceWorld); }, 2},
        {"cube", [](auto& d, const Matrix4&) { d.DrawCube({}, 1.0f, k_White, DebugSpaceWorld); }, 24},
        {"cube with matrix", [](auto& d, const Matrix4& m) { d.DrawCube({}, m, 1.0f, k_White, DebugSpaceWorld); }, 24},
        {"rect", [](auto& d, const Matrix4&) { d.DrawRect({}, 1.0f, 2.0f, 3.0f, k_White, DebugSpaceWorld); }, 24},
        {"rect of extents", [](auto& d, const Matrix4& m) { d.DrawRect({}, m, Vector3(1, 2, 3), k_White, DebugSpaceWorld); }, 24},
        {"box", [](auto& d, const Matrix4& m) { d.DrawAABB(AABB(), m, k_White, DebugSpaceWorld); }, 24},
        {"sphere", [](auto& d, const Matrix4&) { d.DrawSphere({}, 1.0f, k_White, DebugSpaceWorld); }, 600},
        {"sphere with matrix", [](auto& d, const Matrix4& m) { d.DrawSphere({}, m, 1.0f, k_White, DebugSpaceWorld); }, 200},
    };
    for (const Case& c : cases)
    {
        // Without the reset an entry would inherit the vertices of the ones before it.
        Debug()->ResetDebugLines();
        c.queue(draw, m);
        EXPECT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), c.vertices) << c.name;
        EXPECT_EQ(Debug()->GetVertexCount(DebugSpaceScreen), 0u) << c.name;
    }
}

TEST_F(RendererFixture, BoxEdgesRunInTheirOrderAndAnAABBMatchesItsRect)
{
    // Both shapes go into one space back to back, so the box holds vertices 0 to 23 and the rect
    // 24 to 47. Centre (1, 2, 3) with half extents of 1 gives corners from (0, 1, 2) to (2, 3, 4),
    // the values behind the single checks further down.
    Api().DebugRenderAPI.DrawAABB(AABB(Vector3(1, 2, 3), Vector3(1, 1, 1)), k_White, DebugSpaceWorld);
    Api().DebugRenderAPI.DrawRect(Vector3(1, 2, 3), 1.0f, 1.0f, 1.0f, k_White, DebugSpaceWorld);
    const DebugVertex* v = Debug()->GetVertices(DebugSpaceWorld);
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ(v[i].Position.x, v[24 + i].Position.x) << i;
        EXPECT_EQ(v[i].Position.y, v[24 + i].Position.y) << i;
        EXPECT_EQ(v[i].Position.z, v[24 + i].Position.z) << i;
    }
    // (-,-,-) -> (-,+,-), then (-,+,-) -> (+,+,-); the last edge (+,-,+) -> (+,-,-).
    EXPECT_EQ(v[0].Position.x, 0.0f);
    EXPECT_EQ(v[1].Position.y, 3.0f);
    EXPECT_EQ(v[3].Position.x, 2.0f);
    EXPECT_EQ(v[22].Position.z, 4.0f);
    EXPECT_EQ(v[23].Position.z, 2.0f);
    EXPECT_EQ(v[23].Position.y, 1.0f);
}

TEST_F(RendererFixture, TheManagerTakesBoxExtentsAsAVectorWithAndWithoutMatrix)
{
    // Centre (1, 2, 3), half extents (1, 2, 3): corners from (0, 0, 0) to (2, 4, 6).
    Debug()->DrawRect(Vector3(1, 2, 3), Vector3(1, 2, 3), k_White, DebugSpaceWorld);
    Debug()->DrawRect(Vector3(1, 2, 3), Matrix4::Translate(Vector3(10, 0, 0)), Vector3(1, 2, 3), k_White,
                      DebugSpaceWorld);
    // Fatal on a mismatch, because the reads below reach index 23 + 24 = 47.
    ASSERT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), 48u);
    const DebugVertex* v = Debug()->GetVertices(DebugSpaceWorld);
    struct Corner
    {
        // Vertices 2n and 2n + 1 are the two ends of edge n, counted from 0, so vertex 15 ends
        // edge 7.
        int vertex;
        Vector3 position;
    };
    // (-,-,-) first, (-,+,-) second, (+,+,+) ends the eighth edge, (+,-,-) last.
    const Corner corners[] = {{0, {0, 0, 0}}, {1, {0, 4, 0}}, {15, {2, 4, 6}}, {23, {2, 0, 0}}};
    for (const Corner& c : corners)
        for (int shifted = 0; shifted < 2; ++shifted)
        {
            // For the second box, corner 15 is v[39] and is expected at (2 + 10, 4, 6), as its
            // matrix moves x alone.
            const Vector3& p = v[c.vertex + 24 * shifted].Position;
            EXPECT_EQ(p.x, c.position.x + 10.0f * shifted) << c.vertex << " " << shifted;
            EXPECT_EQ(p.y, c.position.y) << c.vertex << " " << shifted;
            EXPECT_EQ(p.z, c.position.z) << c.vertex << " " << shifted;
        }
}

TEST_F(RendererFixture, SpherePointsLieOnTheSphereAndFormJoinedSegments)
{
    Api().DebugRenderAPI.DrawSphere(Vector3(1, 2, 3), 2.0f, k_White, DebugSpaceWorld);
    const DebugVertex* v = Debug()->GetVertices(DebugSpaceWorld);
    for (int i = 0; i < 600; ++i)
        EXPECT_NEAR((v[i].Position - Vector3(1, 2, 3)).Length(), 2.0f, 1e-5f) << i;
    // Each segment starts where the previous one of its meridian ended.
    for (int meridian = 0; meridian < 25; ++meridian)
        for (int segment = 1; segment < 12; ++segment)
        {
            // Meridian 2 and segment 3 give vertex 54, which must start at the height of vertex
            // 53, the end of segment 2. Segment 0 is left out, since the vertex before it belongs
            // to another meridian or does not exist.
            const int start = meridian * 24 + segment * 2;
            EXPECT_EQ(v[start].Position.z, v[start - 1].Position.z);
        }
    // The first point of a meridian is at theta = -pi/12.
    EXPECT_NEAR(v[0].Position.z, 3.0f + 2.0f * std::cos(-3.14159265f / 12.0f), 1e-5f);
}

// A shape is queued whole or not at all: if its vertices exceed the room left in the space, the
// count stays as it was, and a smaller shape can still be added afterwards.
TEST_F(RendererFixture, AShapeThatDoesNotFitItsSpaceIsDropped)
{
    const unsigned capacity = Debug()->GetSpaceCapacity();
    // The capacity is odd while shapes add even numbers of vertices, so a space filled with lines
    // ends at 833332 with one vertex unused.
    EXPECT_EQ(capacity, 833333u);
    ZRV_Engine::DebugRenderAPI& draw = Api().DebugRenderAPI;
    while (Debug()->GetVertexCount(DebugSpaceWorld) + 600 <= capacity)
        draw.DrawLine({}, k_White, {1, 0, 0}, k_White, DebugSpaceWorld);
    // The loop still adds a line at 832732, since 832732 + 600 = 833332 fits. That gives 832734
    // and leaves room for 599, one vertex short of the plain sphere.
    const unsigned full = Debug()->GetVertexCount(DebugSpaceWorld);
    ASSERT_GT(full + 600, capacity);
    draw.DrawSphere({}, 1.0f, k_White, DebugSpaceWorld);
    EXPECT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), full);
    draw.DrawSphere({}, Matrix4(), 1.0f, k_White, DebugSpaceWorld);
    // The 200 vertices of the coarser sphere fit into those 599 and bring the count to 832934, so
    // a dropped shape does not close the space.
    EXPECT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), full + 200);
    while (Debug()->GetVertexCount(DebugSpaceWorld) + 2 <= capacity)
        draw.DrawLine({}, k_White, {1, 0, 0}, k_White, DebugSpaceWorld);
    draw.DrawLine({}, k_White, {1, 0, 0}, k_White, DebugSpaceWorld);
    draw.DrawCube({}, 1.0f, k_White, DebugSpaceWorld);
    // At 833332 one vertex is free, too few for the line's 2 or the cube's 24.
    EXPECT_EQ(Debug()->GetVertexCount(DebugSpaceWorld), capacity - capacity % 2);
    // Other spaces keep their own room.
    draw.DrawCube({}, 1.0f, k_White, DebugSpaceOverlay);
    EXPECT_EQ(Debug()->GetVertexCount(DebugSpaceOverlay), 24u);
    // A space value of 3 is none of the three used elsewhere here: it takes no line and reports a
    // count of 0.
    draw.DrawLine({}, k_White, {1, 0, 0}, k_White, DebugRenderSpace(3));
    EXPECT_EQ(Debug()->GetVertexCount(DebugRenderSpace(3)), 0u);
    // A full space still draws.
    OnlyPasses({pn_DebugLinesProcess});
    ClearSceneDepth(1.0f);
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    // One draw for each space that holds lines, here world and overlay; the screen space is empty.
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, 2u);
}

TEST_F(RendererFixture, PresentingEmptiesEverySpace)
{
    Api().DebugRenderAPI.DrawLine({}, k_White, {1, 0, 0}, k_White, DebugSpaceScreen);
    Api().DebugRenderAPI.DrawCube({}, 1.0f, k_White, DebugSpaceWorld);
    Api().DebugRenderAPI.DrawSphere({}, 1.0f, k_White, DebugSpaceOverlay);
    // Queued lines do not survive presenting, so a caller has to queue them again for each
    // presented frame that should show them.
    Api().PresentScene();
    for (DebugRenderSpace space : {DebugSpaceScreen, DebugSpaceWorld, DebugSpaceOverlay})
        EXPECT_EQ(Debug()->GetVertexCount(space), 0u) << space;
}

TEST_F(RendererFixture, EmptySpacesAreNeitherUploadedNorDrawn)
{
    // Other passes would add their own draws and maps to the counters.
    OnlyPasses({pn_DebugLinesProcess});
    ClearSceneDepth(1.0f);
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, 0u);
    // A frame may map buffers even with nothing queued, so this number is the baseline for the
    // last check.
    const uint64_t mapsWithoutLines = Vireo::D3D11::GetCallCounters(Context()).maps;
    Api().DebugRenderAPI.DrawLine({}, k_White, {1, 0, 0}, k_White, DebugSpaceOverlay);
    // Reset again, or the second frame's calls would be added to the first's.
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, 1u);
    // One line space: its matrices and its vertices.
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).maps, mapsWithoutLines + 2);
}

TEST_F(RendererFixture, AScreenLineRunsFromTheCentreToTheTopRightCorner)
{
    OnlyPasses({pn_DebugLinesProcess, pn_FinalPresentProcess});
    ClearSceneDepth(1.0f);
    RenderSystem::GetRenderTargetManager()->ClearRenderTarget(Context(), SceneTarget, 0, 0, 0, 1);
    Api().DebugRenderAPI.DrawLine({0, 0, 0}, k_White, {1, 1, 0}, k_White, DebugSpaceScreen);
    const Image image = Frame();
    SavePng(image, "debug-screen-diagonal");
    unsigned onDiagonal = 0;
    for (unsigned x = k_Width / 2; x < k_Width; ++x)
    {
        // The diagonal's row at this column, rows counted from the top.
        const float t = (x + 0.5f - k_Width / 2.0f) / (k_Width / 2.0f);
        // On an image of 64 by 48, column 48 would give t = 16.5 / 32 = 0.516 and row lround(24 -
        // 12.375 - 0.5) = 11. Screen space grows upwards and rows grow downwards, hence the minus.
        const int row = int(std::lround(k_Height / 2.0f - t * k_Height / 2.0f - 0.5f));
        // One row of tolerance either way allows for rounding in the rasteriser, and the clamps
        // keep y inside the image near the corner.
        for (int y = std::max(0, row - 1); y <= std::min(int(k_Height) - 1, row + 1); ++y)
            if (image.At(x, unsigned(y)).r > 128)
            {
                // Leaving the loop at the first hit counts a column at most once, which the
                // comparison with CountLit at the end relies on.
                ++onDiagonal;
                break;
            }
    }
    // One column may stay dark, because Direct3D's line rules can leave out a line's last pixel.
    EXPECT_GE(onDiagonal, k_Width / 2 - 1);
    // Nothing left of the centre or below it.
    for (unsigned y = 0; y < k_Height; ++y)
        for (unsigned x = 0; x < k_Width; ++x)
            if (x < k_Width / 2 - 1 || y > k_Height / 2 + 1)
            {
                EXPECT_LT(image.At(x, y).r, 32) << x << "," << y;
            }
    // As many lit pixels as lit columns means a line one pixel thick and nothing drawn elsewhere.
    EXPECT_EQ(image.CountLit(), onDiagonal);
}

TEST_F(RendererFixture, WorldLinesAreDepthTestedAndOverlayLinesAreNot)
{
    OnlyPasses({pn_DebugLinesProcess, pn_FinalPresentProcess});
    ClearSceneDepth(0.1f);
    RenderSystem::GetRenderTargetManager()->ClearRenderTarget(Context(), SceneTarget, 0, 0, 0, 1);
    // Both lines five units ahead of the default camera, one above the other.
    Api().DebugRenderAPI.DrawLine({-2, 1, -5}, k_White, {2, 1, -5}, k_White, DebugSpaceWorld);
    Api().DebugRenderAPI.DrawLine({-2, -1, -5}, {1, 0, 0, 1}, {2, -1, -5}, {1, 0, 0, 1}, DebugSpaceOverlay);
    const Image image = Frame();
    SavePng(image, "debug-depth-tested");
    unsigned white = 0, red = 0;
    for (unsigned y = 0; y < k_Height; ++y)
        for (unsigned x = 0; x < k_Width; ++x)
        {
            const Rgba c = image.At(x, y);
            // Of the two lines only the white one has green, so green alone identifies it; the
            // overlay line is high red with low green.
            white += c.g > 128;
            red += c.r > 128 && c.g < 64;
            if (c.r > 128)
            {
                // Rows count from the top, so the overlay line at y -1 lies past the middle row. A
                // visible white line at y 1 would fail here too.
                EXPECT_GT(y, k_Height / 2) << "the overlay line is in the lower half";
            }
        }
    // The two lines are equally far away, so the depth test alone makes the difference between
    // none and more than ten pixels.
    EXPECT_EQ(white, 0u);
    EXPECT_GT(red, 10u);
}

TEST_F(RendererFixture, InRenderModeOneLinesLandOnTheFirstGBufferTarget)
{
    OnlyPasses({pn_DebugLinesProcess});
    ClearSceneDepth(1.0f);
    RenderTargetManager* targets = RenderSystem::GetRenderTargetManager();
    targets->ClearRenderTarget(Context(), SceneTarget, 0, 0, 0, 1);
    // Both targets start black, so whichever has lit pixels afterwards is the one the line went
    // to.
    targets->ClearRenderTarget(Context(), GBufferATarget, 0, 0, 0, 1);
    Api().UtilityAPI.SetRenderMode(ZRV_Engine::rm_GBufferA);
    Api().DebugRenderAPI.DrawLine({-1, 0, 0}, k_White, {1, 0, 0}, k_White, DebugSpaceScreen);
    Api().Render();
    // The line spans the full width, from x -1 to x 1; the margin of two allows for its end
    // pixels.
    EXPECT_GE(Target(GBufferATarget).CountLit(), k_Width - 2);
    EXPECT_EQ(Target(SceneTarget).CountLit(), 0u);
    // The scene target has the scene depth again for the passes that follow.
    EXPECT_NE(targets->GetDepthStencilView(SceneTarget), nullptr);
}
}
