/*
 * Tests how the interface is drawn from raw vertices: clip commands, the texture name, counts
 * beyond the limits, and the mesh behind it all. SetUp hands over the vertex array, the texture
 * name and the commands. A drawing test then calls UpdateImGuiBuffer with the vertex and command
 * counts, and Draw renders a frame over a black scene target. Changes to the commands or the name
 * are made before that update.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ImGuiAPI.h"
#include "ZRV_Engine/ImGuiMesh.h"

#include <string>

namespace RendererTest
{
using namespace ZRV_CORE;

namespace
{
// Handed to the API as a raw pointer and a count, so the layout must hold no padding: 12 + 16 + 8
// = 36 bytes, the stride the mesh reports.
struct InterfaceVertex
{
    float position[3];
    float color[4];
    float uv[2];
};
static_assert(sizeof(InterfaceVertex) == 36);

// Two triangles over the rectangle, in the orthographic space of the screen
// (origin at the centre, y up).
void Quad(InterfaceVertex* out, float left, float top, float right, float bottom, float red, float green)
{
    const float corners[6][2] = {{left, top}, {right, top}, {left, bottom}, {left, bottom}, {right, top}, {right, bottom}};
    for (int i = 0; i < 6; ++i)
        out[i] = {{corners[i][0], corners[i][1], 0}, {red, green, 0, 1}, {0, 0}};
}
}

class InterfaceDraw : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        const unsigned char white[4] = {255, 255, 255, 255};
        ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white, 1, 1, "ui-white"), ZRV_Engine::ResourceOk);
        OnlyPasses({pn_DebugLinesProcess});
        // Red over the left half, then green over the whole screen cut to the right half.
        Quad(m_Vertices, -32, 24, 0, -24, 1, 0);
        Quad(m_Vertices + 6, -32, 24, 32, -24, 0, 1);
        Quad(m_Vertices + 12, -32, 24, 32, -24, 0, 1);
        // A command holds a rectangle in pixels from the top left and the number of vertices it
        // takes, following on from the command before: 0 to 5 here, 6 to 17 for the second. The
        // green quads cover the full screen, so red at (5, 10) proves the clipping.
        m_Commands[0] = {0, 0, 32, 48, 6};
        m_Commands[1] = {32, 0, 64, 48, 12};
        ASSERT_TRUE(Api().ImGuiAPI.CreateConstVertexBuffer(m_Vertices, 18));
        Api().ImGuiAPI.SetCurrentTextureName("ui-white");
        Api().ImGuiAPI.SetClippingRect(m_Commands);
    }

    Image Draw()
    {
        // Depth at its farthest and a black target mean that any lit pixel comes from the
        // interface.
        ClearSceneDepth(1.0f);
        RenderSystem::GetRenderTargetManager()->ClearRenderTarget(
            RenderSystem::GetRenderContextManager()->GetRenderContext(), SceneTarget, 0, 0, 0, 1);
        Api().Render();
        return Target(SceneTarget);
    }

    InterfaceVertex m_Vertices[18];
    ZRV_Engine::ZRV_CLIPCMD m_Commands[2];
};

TEST_F(InterfaceDraw, EachCommandDrawsItsVerticesUnderItsRectangle)
{
    Api().ImGuiAPI.UpdateImGuiBuffer(18, 2);
    const Image image = Draw();
    SavePng(image, "interface-two-commands");
    EXPECT_EQ(image.At(5, 10).r, 255);
    EXPECT_EQ(image.At(5, 10).g, 0);
    EXPECT_EQ(image.At(40, 30).g, 255);
    EXPECT_EQ(image.At(40, 30).r, 0);
}

TEST_F(InterfaceDraw, NothingIsDrawnWithoutVerticesCommandsOrTexture)
{
    struct Case
    {
        const char* name;
        unsigned vertices, commands;
        const char* texture;
    };
    const Case cases[] = {
        {"no vertices", 0, 2, "ui-white"},
        {"no commands", 18, 0, "ui-white"},
        {"an unregistered texture", 18, 2, "ui-missing"},
    };
    for (const Case& c : cases)
    {
        Api().ImGuiAPI.SetCurrentTextureName(c.texture);
        Api().ImGuiAPI.UpdateImGuiBuffer(c.vertices, c.commands);
        EXPECT_EQ(Draw().CountLit(), 0u) << c.name;
    }
}

TEST_F(InterfaceDraw, CommandsNeverDrawPastTheUploadedVertices)
{
    // The second command starts at vertex 6 and asks for 1000, but 12 are uploaded, so 12 - 6 = 6
    // are left: one green quad, enough to fill its half.
    m_Commands[1].VertexCount = 1000;
    Api().ImGuiAPI.UpdateImGuiBuffer(12, 2);
    const Image image = Draw();
    EXPECT_EQ(image.At(5, 10).r, 255);
    EXPECT_EQ(image.At(40, 30).g, 255);
    EXPECT_FALSE(Api().ImGuiAPI.CreateConstVertexBuffer(nullptr, 18));
    EXPECT_FALSE(Api().ImGuiAPI.CreateConstVertexBuffer(m_Vertices, 0));
}

TEST_F(InterfaceDraw, AVertexCountAboveTheCapacityIsCutToIt)
{
    Api().ImGuiAPI.UpdateImGuiBuffer(100000, 2);
    EXPECT_EQ(ZRV_Engine::ImGuiAPI::GetRawVertexMesh()->GetCurrentVertexCount(), 18u);
    const Image image = Draw();
    EXPECT_EQ(image.At(5, 10).r, 255);
    EXPECT_EQ(image.At(40, 30).g, 255);
}

TEST_F(InterfaceDraw, TheTextureNameIsCopied)
{
    {
        // The string is overwritten and then destroyed before the update, so a kept pointer would
        // give the wrong name or dangle.
        std::string name = "ui-white";
        Api().ImGuiAPI.SetCurrentTextureName(name.c_str());
        name = "ui-missing";
    }
    Api().ImGuiAPI.UpdateImGuiBuffer(18, 2);
    EXPECT_EQ(Draw().At(5, 10).r, 255);
}

// The interface mesh is a mesh of 36-byte vertices whose vertex count is the
// capacity; it reads no file and hands out no CPU copy.
TEST_F(InterfaceDraw, TheMeshCountsItsCapacityAsVerticesAndReadsNoFile)
{
    ZRV_CORE::Mesh* mesh = ZRV_Engine::ImGuiAPI::GetRawVertexMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount, 18u);
    EXPECT_EQ(mesh->VertexStride, 36u);
    EXPECT_EQ(mesh->VertexOffset, 0u);
    EXPECT_EQ(mesh->GetRawVertexData(), nullptr);
    // The path is that of the default cube, yet the call must fail and leave the count and the
    // buffer as they were.
    EXPECT_FALSE(mesh->LoadModel("resources\\models\\default\\Cube.zrv"));
    EXPECT_EQ(mesh->VertexCount, 18u);
    EXPECT_NE(mesh->VertexBuffer, nullptr);
    mesh->Destroy();
    EXPECT_EQ(mesh->VertexBuffer, nullptr);
    // With the buffer and the caller's array gone, an update copies nothing.
    Api().ImGuiAPI.UpdateImGuiBuffer(18, 2);
}
}
