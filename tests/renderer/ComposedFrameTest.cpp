/*
 * Renders small complete scenes and judges them by the pixels read back from the scene target. The
 * fixture adds two tiny textures and an emitter helper to the lighting fixture; a test then adds
 * renderables and lights, switches processes on or off, renders a frame and reads it into an
 * Image. Pictures are also saved as PNG files to look at, but the pass or fail comes from the
 * pixel checks. These use margins and counts in place of exact colours. The last test draws its
 * effect straight into a scratch target without rendering a frame.
 */
#include "LightingFixture.h"
#include "SceneBuilders.h"

#include "ZRV_Engine/Filters.h"
#include "ZRV_Engine/ImGuiAPI.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderModelBillboard.h"
#include "ZRV_Engine/RenderModelTexture.h"
#include "ZRV_Engine/RenderModelUI.h"
#include "ZRV_Engine/RenderSkyBoxModel.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/RenderTextObject.h"
#include "ZRV_Engine/ZRV_CLIPCMD.h"

#include <cstdlib>
#include <set>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class ComposedFrame : public LightingFixture
{
public:
    void SetUp() override
    {
        LightingFixture::SetUp();
        // One white texel, so whatever uses this texture shows its own colour unchanged.
        const unsigned char white[4] = {255, 255, 255, 255};
        ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white, 1, 1, "white"), ResourceOk);
        // One texel wide and two high: the first row is blue and ends up at the top of the sky,
        // the second is green and ends up at the bottom.
        const unsigned char sky[8] = {60, 90, 200, 255, 40, 120, 40, 255};
        ASSERT_EQ(Api().ResourceAPI.RegisterTexture(sky, 1, 2, "sky"), ResourceOk);
    }
    static ID3D11DeviceContext* Context() { return RenderSystem::GetRenderContextManager()->GetRenderContext(); }
    static RenderDataManager& Data() { return *RenderSystem::GetRenderDataManager(); }
    // Makes an emitter whose look does not depend on time: colour and scale have the same value at
    // both ends, and the particles are emitted by hand and not left to the rate.
    static RenderEmitter& Emitter(int renderType, const Vector3& at, const Vector3& colour)
    {
        RenderEmitter& e = AddRenderable<RenderEmitter>(rt_Emitter);
        ParticleBluePrint bp;
        bp.Life = {0, 100.0f, 100.0f};
        bp.Color = {{0, colour, {}}, {0, colour, {}}, true, nullptr};
        bp.Scale = {{0, Vector3(0.4f, 0.4f, 0.4f), {}}, {0, Vector3(0.4f, 0.4f, 0.4f), {}}, true, nullptr};
        e.SetParticleBluePrint(bp);
        e.SetEmissionRate(1000.0f);
        e.SetParticleCount(16);
        e.SetMaterial2D({"white", 1.0f});
        e.SetEmitterRenderType(renderType);
        e.SetEmitterMeshtype(1);
        e.SetEmitterBlendType(2);
        e.SetEmitterType(et_Radius);
        e.SetRadius(0.5f);
        e.SetWorldMatrix(Matrix4::Translate(at));
        // Comes after the settings above, so that the particles are born with them. The update
        // that follows has a step of zero and so does not age them.
        e.EmitParticles(16);
        e.Update(0.0f);
        return e;
    }
};

TEST_F(ComposedFrame, ACubeInFrontHidesTheSky)
{
    AddCube(Matrix4::Translate(Vector3(0, 0, 0)));
    AddDirectional(Vector3(0, 0, -1), 1.0f);
    AddRenderable<RenderSkyBoxModel>(rt_SkyBox).SetTextureName("sky");
    LookFrom(Vector3(0, 0, 5), Vector3(0, 0, 0));
    Api().Render();
    Image frame = Target(SceneTarget);
    SavePng(frame, "sky-behind-cube");
    // Sky all round (blue above, green below), the white cube in the middle.
    const Rgba above = frame.At(k_W / 2, 2), below = frame.At(k_W / 2, k_H - 3);
    EXPECT_GT(above.b, above.r + 60);
    EXPECT_GT(below.g, below.r + 30);
    const Rgba cube = frame.At(k_W / 2, k_H / 2);
    EXPECT_GT(cube.r, 150);
    EXPECT_GT(cube.g, 150);
    EXPECT_GT(cube.b, 150);
}

TEST_F(ComposedFrame, DepthOfFieldKeepsTheFocusedCubeSharpAndBlursTheFarOne)
{
    // The scale applies first and the translation second. This cube stays in the left half of the
    // image and the far one in the right half, which the pixel loop below relies on.
    AddCube(Matrix4::Translate(Vector3(-1.2f, 0, 0)) * Matrix4::Scale(Vector3(0.8f, 0.8f, 0.8f)));
    AddCube(Matrix4::Translate(Vector3(12, 0, -30)) * Matrix4::Scale(Vector3(6, 6, 6)));
    AddDirectional(Vector3(0, 0, -1), 2.0f);
    LookFrom(Vector3(0, 0, 5), Vector3(0, 0, 0));
    // The near cube's front face is 4.6 from the camera.
    Camera().SetDOFDist(4.6f);
    Camera().SetDOFStr(0.5f);
    Api().Render();
    Image sharp = Target(SceneTarget);
    Processes().SetDepthOfFieldEnable(true);
    Api().Render();
    Image focused = Target(SceneTarget);
    SavePng(focused, "depth-of-field");
    // Inside the focused cube the pixels stay as they were; at the far cube's edges they do not.
    int nearChange = 0;
    unsigned nearPixels = 0, farBlurred = 0, farPixels = 0;
    for (unsigned y = 0; y < k_H; ++y)
        for (unsigned x = 0; x < k_W; ++x)
        {
            // Bright pixels of the sharp frame mark the lit cube faces; the background is left out
            // of both counts.
            if (sharp.At(x, y).r < 200)
                continue;
            const int change = std::abs(focused.At(x, y).r - sharp.At(x, y).r);
            if (x < k_W / 2)
            {
                // Keeps the worst change, so one badly blurred pixel inside the focused cube is
                // enough to fail.
                nearChange = std::max(nearChange, change);
                ++nearPixels;
            }
            else
            {
                farBlurred += change > 60;
                ++farPixels;
            }
        }
    // Without bright pixels nearChange would stay 0 and the sharpness check would pass without
    // testing anything.
    ASSERT_GT(nearPixels, 50u);
    ASSERT_GT(farPixels, 50u);
    EXPECT_LT(nearChange, 40);
    EXPECT_GT(farBlurred, farPixels / 4);
}

TEST_F(ComposedFrame, WithoutSkyOrEffectsTheSceneKeepsTheGlowPassImageOutsideSprites)
{
    AddCube(Matrix4::RotateY(0.7853982f));
    AddDirectional(Vector3(1, 0, -1), 2.0f);
    // The reference frame is taken with this process off and without the sprite. Any difference in
    // the second frame is therefore due to the process or to the sprite.
    Processes().SetActive(pn_ScreenSpaceProcess, false);
    Api().Render();
    Image before = Target(SceneTarget);
    Processes().SetActive(pn_ScreenSpaceProcess, true);
    AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(-1.5f, 1.2f, 1), 0.3f, Vector3(1, 0, 1), 0);
    Api().Render();
    Image after = Target(SceneTarget);
    unsigned changed = 0;
    for (unsigned y = 0; y < k_H; ++y)
        for (unsigned x = 0; x < k_W; ++x)
        {
            const Rgba a = before.At(x, y), b = after.At(x, y);
            changed += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_GT(changed, 0u);
    // Only the small sprite's pixels differ.
    EXPECT_LT(changed, k_W * k_H / 20);
    // A pixel near the middle, on the cube and away from the sprite in the upper left, must be
    // unchanged.
    EXPECT_EQ(after.At(k_W / 2 - 8, k_H / 2).r, before.At(k_W / 2 - 8, k_H / 2).r);
}

TEST_F(ComposedFrame, EverythingTogether)
{
    // A cube flattened to 0.1 and lowered by half of that, so the top of the ground lies at y = 0.
    AddCube(Matrix4::Translate(Vector3(0, -0.05f, 0)) * Matrix4::Scale(Vector3(20, 0.1f, 20)), Vector3(0.35f, 0.3f, 0.25f));
    AddCube(Matrix4::Translate(Vector3(0, 1, 0)) * Matrix4::RotateY(0.5f), Vector3(0.8f, 0.35f, 0.1f));
    AddDirectional(Vector3(1, -1, -1), 0.7f);
    LookFrom(Vector3(0, 3, 8), Vector3(0, 1, 0));
    AddRenderable<RenderSkyBoxModel>(rt_SkyBox).SetTextureName("sky");
    AddSprite<RenderModelBillboard>(rt_ModelBillboard, Vector3(-2.5f, 2, 0), 0.8f, Vector3(1, 1, 0), 0);
    AddSprite<RenderModelBillboard>(rt_ModelBillboard, Vector3(2.5f, 2, 0), 0.8f, Vector3(0, 0.6f, 1), 2);
    AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(-1, 2.5f, 2), 0.8f, Vector3(1, 0, 0), 1, 0.6f);
    AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(-0.6f, 2.3f, 2.5f), 0.8f, Vector3(0, 1, 0), 1, 0.6f);
    Emitter(0, Vector3(1.5f, 0.5f, 1.5f), Vector3(1, 0.5f, 0.1f));
    Emitter(2, Vector3(-1.5f, 0.5f, 1.5f), Vector3(0.2f, 1, 0.4f));
    Processes().SetDepthOfFieldEnable(true);
    Processes().SetBloomEnable(true);
    // The camera is about 8.2 units from the middle of the cube (8 back and 2 up), so the focus
    // falls on the cube's near side.
    Camera().SetDOFDist(8.0f);
    Camera().SetDOFStr(0.05f);
    auto& ui = AddRenderable<RenderModelUI>(rt_ModelUI);
    ui.SetTextureName("white");
    ui.SetColor(Vector3(0.9f, 0.9f, 0.9f));
    ui.SetAlpha(0.7f);
    // Interface units are pixels from the middle of the 160 by 120 screen with y up. The centre
    // (-60, 45) is thus pixel (80 - 60, 60 - 45) = (20, 15), the one sampled below.
    ui.SetWorldMatrix(Matrix4::Translate(Vector3(-60, 45, 10)) * Matrix4::Scale(Vector3(30, 12, 1)));
    auto& text = AddRenderable<RenderTextObject>(rt_TextObject);
    text.SetText("Vireo");
    text.SetFont("ROBO");
    text.SetTextSize(14.0f);
    text.SetColor(Vector3(1, 1, 1));
    text.SetPosition(Vector2(0.5f, 0.95f));

    // The buffer call gets only a pointer and a vertex count, so the order and size of these
    // fields are part of the contract.
    struct Vertex
    {
        float position[3];
        float colour[4];
        float uv[2];
    };
    Vertex vertices[12];
    const auto quad = [&](Vertex* out, float l, float t, float r, float b, float red, float green, float blue) {
        // Two triangles that share the diagonal from bottom left to top right.
        const float c[6][2] = {{l, t}, {r, t}, {l, b}, {l, b}, {r, t}, {r, b}};
        for (int i = 0; i < 6; ++i)
            out[i] = {{c[i][0], c[i][1], 0}, {red, green, blue, 1}, {0, 0}};
    };
    // Both rectangles cover the same strip, x from -70 to 70 and pixel rows 106 to 118, so only
    // the clipping decides which colour shows where.
    quad(vertices, -70, -46, 70, -58, 1, 0.3f, 0.3f);
    quad(vertices + 6, -70, -46, 70, -58, 0.3f, 0.3f, 1);
    // Two rectangles of one strip, each cut to its own half of the screen.
    const ZRV_CLIPCMD commands[2] = {{0, 0, 80, 120, 6}, {80, 0, 160, 120, 6}};
    ASSERT_TRUE(Api().ImGuiAPI.CreateConstVertexBuffer(vertices, 12));
    Api().ImGuiAPI.SetCurrentTextureName("white");
    Api().ImGuiAPI.SetClippingRect(commands);
    Api().ImGuiAPI.UpdateImGuiBuffer(12, 2);

    Api().Render();
    Image frame = Target(SceneTarget);
    SavePng(frame, "composed-frame");
    // The interface rectangles at the bottom: red left, blue right.
    const Rgba left = frame.At(40, k_H - 8), right = frame.At(120, k_H - 8);
    // Without clipping, the blue rectangle drawn second would cover the red one here.
    EXPECT_GT(left.r, left.b);
    EXPECT_GT(right.b, right.r);
    // The interface model in the top-left corner.
    EXPECT_GT(frame.At(20, 15).g, 150);
    // Samples every third pixel in both directions and keeps 16 steps per channel, packed into one
    // number: (255, 128, 0) becomes 15 * 256 + 8 * 16 + 0 = 3968. A blank or nearly flat frame
    // gives too few different values.
    std::set<int> colours;
    for (unsigned y = 0; y < k_H; y += 3)
        for (unsigned x = 0; x < k_W; x += 3)
            colours.insert((frame.At(x, y).r / 16) * 256 + (frame.At(x, y).g / 16) * 16 + frame.At(x, y).b / 16);
    EXPECT_GT(colours.size(), 30u);
}

TEST_F(ComposedFrame, ShaderToysOneToFourAreOpaqueChangingImages)
{
    RenderManagers* managers = Processes().GetRenderManagers();
    for (int index = 1; index <= 4; ++index)
    {
        SCOPED_TRACE(index);
        // The two calls differ only in the last component of the vector, 0.25 and then 1.5, so a
        // changed pixel is due to that value.
        Filters::ShaderToyTest(Context(), SceneTarget, ScratchTargetA, managers, Vector4(0, 0, 0, 0.25f), index);
        // The first image must be read before the second call, which draws into the same target.
        Image first = Target(ScratchTargetA);
        SavePng(first, "shader-toy-" + std::to_string(index));
        Filters::ShaderToyTest(Context(), SceneTarget, ScratchTargetA, managers, Vector4(0, 0, 0, 1.5f), index);
        Image second = Target(ScratchTargetA);
        std::set<int> colours;
        unsigned opaque = 0, changed = 0;
        for (unsigned y = 0; y < k_H; ++y)
            for (unsigned x = 0; x < k_W; ++x)
            {
                const Rgba a = first.At(x, y), b = second.At(x, y);
                // Packs the full 8 bits per channel, so two different colours cannot share a
                // number.
                colours.insert(a.r * 65536 + a.g * 256 + a.b);
                opaque += a.a == 255 && b.a == 255;
                changed += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        // A single pixel that is not fully opaque in either image makes this count fall short.
        EXPECT_EQ(opaque, k_W * k_H);
        EXPECT_GT(colours.size(), 20u);
        EXPECT_GT(changed, k_W * k_H / 10);
    }
}
}
