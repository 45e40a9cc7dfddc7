/*
 * Draws skies, sprites, billboards, interface models and bloom with only the screen-space pass
 * switched on, and checks pixels of the result. SetUp registers a white and a two-coloured texture
 * and places the camera at z 10. A test then queues renderables, and Draw clears the scene target
 * to half blue, sets the scene depth, renders and reads the target back. The camera and the queued
 * renderables stay in place between Draw calls, so a test can change one thing and draw again.
 */
#include "RendererFixture.h"
#include "SceneBuilders.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/CPUParticleRenderer.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/GPUParticleResource.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/PreProcess.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/TextManager.h"

#include <cmath>
#include <cstring>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class Composition : public RendererFixture
{
public:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // With a white texel the drawn colour is the sprite's own colour, so expected pixel values
        // follow directly from the colour a test passes.
        const unsigned char white[4] = {255, 255, 255, 255};
        // A fatal failure in SetUp keeps the test body from running, so no test draws with a
        // texture that did not register.
        ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white, 1, 1, "white"), ResourceOk);
        // Upper half red, lower half green.
        const unsigned char sky[8] = {255, 0, 0, 255, 0, 255, 0, 255};
        ASSERT_EQ(Api().ResourceAPI.RegisterTexture(sky, 1, 2, "sky"), ResourceOk);
        OnlyPasses({pn_ScreenSpaceProcess});
        // As the debug-lines pass of an earlier frame leaves it.
        RenderSystem::GetRenderTargetManager()->SetDepthStencilView(
            SceneTarget, RenderSystem::GetDepthTextureManager()->GetDepthStencilView(SceneDepth));
        Look(Vector3(0, 0, 10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    }

    static ID3D11DeviceContext* Context() { return RenderSystem::GetRenderContextManager()->GetRenderContext(); }
    static RenderDataManager& Data() { return *RenderSystem::GetRenderDataManager(); }
    // Aims the camera at a point by handing SetLookAt a unit direction: from (0, 0, 10) to the
    // origin d is (0, 0, -10), scaled by 1/10 to (0, 0, -1). The two points must differ, or the
    // length is 0 and no usable direction comes out.
    static void Look(const Vector3& from, const Vector3& at, const Vector3& up)
    {
        Camera* camera = RenderSystem::GetCamera();
        camera->SetPosition(from);
        const Vector3 d = at - from;
        camera->SetLookAt(d * (1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)));
        camera->SetUp(up);
        camera->Render();
    }
    // The clear leaves red and green at 0 and blue at about 128, which tells untouched background
    // from anything drawn. A depth of 1 is the far plane and hides nothing; a smaller one stands
    // for geometry already in front.
    Image Draw(float depth = 1.0f)
    {
        // Clearing the target also clears its attached depth, so the depth comes second.
        RenderSystem::GetRenderTargetManager()->ClearRenderTarget(Context(), SceneTarget, 0, 0, 0.5f, 1);
        ClearSceneDepth(depth);
        Api().Render();
        return Target(SceneTarget);
    }
};

TEST_F(Composition, TheSkyShowsTheUpperColourUpwardsAndStaysBehindNearerDepth)
{
    AddRenderable<RenderSkyBoxModel>(rt_SkyBox).SetTextureName("sky");
    // Halfway up and down: the middle of each row, away from the wrapped seam at the poles.
    const float h = 0.70710678f;
    // The up vector is kept perpendicular to the view direction: (0, h, -h) dot (0, h, h) is 0.5 -
    // 0.5 = 0.
    Look(Vector3(0, 0, 0), Vector3(0, h, -h), Vector3(0, h, h));
    Image up = Draw();
    SavePng(up, "sky-up");
    EXPECT_GT(up.At(32, 24).r, 200);
    EXPECT_LT(up.At(32, 24).g, 50);
    Look(Vector3(0, 0, 0), Vector3(0, -h, -h), Vector3(0, h, -h));
    Image down = Draw();
    EXPECT_GT(down.At(32, 24).g, 200);
    EXPECT_LT(down.At(32, 24).r, 50);
    // Anything already in front of the far plane keeps its pixels.
    Image covered = Draw(0.5f);
    // The camera still looks down, where the sky just gave green above 200. Low green together
    // with the clear's blue means the sky failed the depth test.
    EXPECT_LT(covered.At(32, 24).g, 50);
    EXPECT_GT(covered.At(32, 24).b, 100);
}

TEST_F(Composition, AnUnregisteredSkyTextureStopsThatFramesLaterSkies)
{
    AddRenderable<RenderSkyBoxModel>(rt_SkyBox).SetTextureName("no such sky");
    AddRenderable<RenderSkyBoxModel>(rt_SkyBox).SetTextureName("sky");
    Image frame = Draw();
    // The clear has no red or green, so either sky being drawn would show in one of these two
    // channels.
    EXPECT_EQ(frame.At(32, 24).r, 0);
    EXPECT_EQ(frame.At(32, 24).g, 0);
}

TEST_F(Composition, SpriteColourTintsTheTextureAndAnInvisibleOneIsNotDrawn)
{
    AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(0, 0, 0), 4, Vector3(1, 0.5f, 0), 0);
    // Nearer to the camera than the first sprite, it would turn the centre cyan if it were drawn.
    auto& hidden = AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(0, 0, 1), 4, Vector3(0, 1, 1), 0);
    hidden.SetVisible(false);
    Image frame = Draw();
    const Rgba c = frame.At(32, 24);
    EXPECT_NEAR(c.r, 255, 2);
    // White texel times a tint of 0.5 is 0.5 * 255 = 127.5.
    EXPECT_NEAR(c.g, 128, 2);
    EXPECT_NEAR(c.b, 0, 2);
}

TEST_F(Composition, TheUvRangeSelectsPartOfTheTexture)
{
    const unsigned char strip[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    ASSERT_EQ(Api().ResourceAPI.RegisterTexture(strip, 4, 1, "strip"), ResourceOk);
    auto& sprite = AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(0, 0, 0), 4, Vector3(1, 1, 1), 0);
    sprite.SetTextureName("strip");
    // The whole strip: red and green meet in the middle.
    Rgba middle = Draw().At(32, 24);
    // At the sprite's middle u is 0.5, halfway between the red texel centred at 0.375 and the
    // green one at 0.625, so filtering mixes the two.
    EXPECT_GT(middle.r, 80);
    EXPECT_GT(middle.g, 80);
    // Its right half: green alone in the middle of the sprite.
    sprite.SetUVStart(Vector2(0.5f, 0.0f));
    // With u running from 0.5 to 1 the middle is at 0.75, between the texels centred at 0.625 and
    // 0.875, both green.
    middle = Draw().At(32, 24);
    EXPECT_LT(middle.r, 30);
    EXPECT_GT(middle.g, 220);
}

TEST_F(Composition, AlphaSpritesComposeFarThenNearWhateverTheirRegistryOrder)
{
    // Red at z 5 registered first, green at z -3; the camera looks from z 10 at black.
    AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(0, 0, 5), 2, Vector3(1, 0, 0), 1, 0.5f);
    // Blended in registry order, this green would land last and give red 0.25 and green 0.5, the
    // reverse of what is checked below.
    AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(0, 0, -3), 8, Vector3(0, 1, 0), 1, 0.5f);
    RenderSystem::GetRenderTargetManager()->ClearRenderTarget(Context(), SceneTarget, 0, 0, 0, 1);
    ClearSceneDepth(1.0f);
    Api().Render();
    const Rgba c = Target(SceneTarget).At(32, 24);
    // Green over black, then red over that: red 0.5, green 0.25.
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.g, 64, 3);
}

TEST_F(Composition, AnOpaqueBillboardWritesDepthAndHidesAnAdditiveOneBehind)
{
    AddSprite<RenderModelBillboard>(rt_ModelBillboard, Vector3(0, 0, 0), 4, Vector3(1, 0, 0), 0);
    // Behind the red one and twice its size, it shows around it: row 24 is covered by both, row 10
    // by the green alone.
    AddSprite<RenderModelBillboard>(rt_ModelBillboard, Vector3(0, 0, -2), 8, Vector3(0, 1, 0), 2);
    Image frame = Draw();
    EXPECT_GT(frame.At(32, 24).r, 200);
    EXPECT_EQ(frame.At(32, 24).g, 0);
    // Outside the red one the additive green adds to the background.
    EXPECT_GT(frame.At(32, 10).g, 200);
    EXPECT_GT(frame.At(32, 10).b, 100);
}

TEST_F(Composition, ABillboardFacesTheCameraFromTwoViewpoints)
{
    AddSprite<RenderModelBillboard>(rt_ModelBillboard, Vector3(0, 0, 0), 4, Vector3(1, 1, 1), 0);
    for (const Vector3& from : {Vector3(0, 0, 10), Vector3(10, 0, 0)})
    {
        // From (10, 0, 0) the view runs along the x axis, which lies in the plane of a quad facing
        // z.
        Look(from, Vector3(0, 0, 0), Vector3(0, 1, 0));
        Image frame = Draw();
        // Seen edge-on a world quad would vanish; a billboard covers the same pixels.
        EXPECT_GT(frame.At(32, 24).r, 200);
        EXPECT_GT(frame.CountLit(200), 100u);
    }
}

TEST_F(Composition, AnInterfaceModelAtZ10LandsAsAtZ0)
{
    auto& ui = AddRenderable<RenderModelUI>(rt_ModelUI);
    ui.SetTextureName("white");
    ui.SetColor(Vector3(1, 1, 0));
    // The camera also stands at z 10, so a model treated as an ordinary part of the world would
    // lie in the camera's own plane.
    ui.SetWorldMatrix(Matrix4::Translate(Vector3(0, 0, 10)) * Matrix4::Scale(Vector3(20, 20, 1)));
    Image frame = Draw();
    EXPECT_GT(frame.At(32, 24).r, 200);
    EXPECT_GT(frame.At(32, 24).g, 200);
    EXPECT_EQ(frame.At(2, 2).r, 0);
}

TEST_F(Composition, BloomExchangesTheSceneAndScratchRecords)
{
    RenderTargetManager* targets = RenderSystem::GetRenderTargetManager();
    // Both records are looked up before the bloomed frame. Afterwards each name refers to the
    // other record, so a pointer kept across such a frame no longer belongs to the name it was
    // fetched by.
    RenderTextureTarget* scene = targets->GetTarget(SceneTarget);
    RenderTextureTarget* scratch = targets->GetTarget(ScratchTargetB);
    AddSprite<RenderModelTexture>(rt_ModelTexture, Vector3(0, 0, 0), 1.0f, Vector3(1, 1, 1), 0);
    Image plain = Draw();
    RenderSystem::GetProcessManager()->SetBloomEnable(true);
    Image bloomed = Draw();
    EXPECT_EQ(targets->GetTarget(SceneTarget), scratch);
    EXPECT_EQ(targets->GetTarget(ScratchTargetB), scene);
    SavePng(bloomed, "bloom");
    // Red is 0 in the clear colour, so the count takes in only pixels reached by the sprite or its
    // bloom.
    const auto red = [](const Image& image) {
        unsigned n = 0;
        for (unsigned y = 0; y < image.height; ++y)
            for (unsigned x = 0; x < image.width; ++x)
                n += image.At(x, y).r > 10;
        return n;
    };
    // The bright square spreads past its own pixels.
    EXPECT_GT(red(bloomed), red(plain));
}
}
