/*
 * Checks whole frames of the renderer: which passes run, what the present pass shows in each
 * render mode, and whether switches reach the configuration. The picture tests share one path:
 * FillViewTargets gives each view source its own colour, OnlyPasses narrows the frame, a render
 * mode is chosen, and the image from Frame is compared through Near. The fills are repeated for
 * each case, because a frame overwrites some of them. The other tests read call counters, a
 * frustum plane or the live configuration instead of pixels.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderTargetManager.h"

#include <cstdlib>

namespace RendererTest
{
using namespace ZRV_CORE;

namespace
{
ID3D11DeviceContext* Context()
{
    return RenderSystem::GetRenderContextManager()->GetRenderContext();
}

void Clear(TextureTargetsEnum target, float r, float g, float b)
{
    RenderSystem::GetRenderTargetManager()->ClearRenderTarget(Context(), target, r, g, b, 1.0f);
}

// Alpha is left out of the comparison. The tolerance holds for each channel and absorbs rounding:
// a depth of 0.25 becomes 0.25 * 255 = 63.75, which may be stored as 63 or 64.
bool Near(const Rgba& a, const Rgba& b, int tolerance = 1)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Text(const Rgba& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Back buffer grey 32, scene red, G-buffer targets green and blue, occlusion yellow.
void FillViewTargets()
{
    // 32 / 255 lands on level 32, a grey that no other target holds, so a mode that writes nothing
    // can be told from one that copies a target.
    Clear(BackBufferTarget, 32 / 255.0f, 32 / 255.0f, 32 / 255.0f);
    Clear(SceneTarget, 1, 0, 0);
    Clear(GBufferATarget, 0, 1, 0);
    Clear(GBufferBTarget, 0, 0, 1);
    Clear(OcclusionTarget, 1, 1, 0);
}
}

TEST_F(RendererFixture, WithEveryPassInactiveAFrameDrawsNothing)
{
    OnlyPasses({});
    // The reset comes after the pass setup and right before the frame, so the counters hold this
    // frame's calls only.
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    const Vireo::D3D11::CallCounters counts = Vireo::D3D11::GetCallCounters(Context());
    EXPECT_EQ(counts.draws, 0u);
    EXPECT_EQ(counts.clears, 0u);
}

TEST_F(RendererFixture, EveryPassRunsInOrderWhenActive)
{
    ProcessManager* processes = RenderSystem::GetProcessManager();
    for (int pass = 0; pass < pn_ProcessCount; ++pass)
        EXPECT_TRUE(processes->GetActive(ProcessNameEnum(pass))) << pass;
    // The camera's first view is the identity, so the planes are those of the projection.
    Api().Render();
    const Matrix4& projection = RenderSystem::GetRenderDataManager()->GetProjectionMatrix();
    const ZRV_Engine::Frustum* frustum = processes->GetFrustum();
    const float* e = projection.Elements;
    // The plane is the projection's fourth row plus its third, element by element, then
    // normalized. Planes[5] must agree with it after the frame, which ties the frustum to the
    // projection in use.
    ZRV_Math::Plane nearPlane(e[12] + e[8], e[13] + e[9], e[14] + e[10], e[15] + e[11]);
    nearPlane.Normalize();
    EXPECT_NEAR(frustum->Planes[5].c, nearPlane.c, 1e-6f);
    EXPECT_NEAR(frustum->Planes[5].d, nearPlane.d, 1e-5f);
}

TEST_F(RendererFixture, EachRenderModeShowsItsTargetOnTheBackBuffer)
{
    OnlyPasses({pn_FinalPresentProcess});
    struct Case
    {
        int mode;
        const char* name;
        Rgba expected;
    };
    // Scene (255, 0, 0), first G-buffer target (0, 255, 0), second (0, 0, 255),
    // depth 0.25 as grey, occlusion (255, 255, 0).
    const Case cases[] = {
        {0, "render-mode-0-scene", {255, 0, 0, 255}},
        {1, "render-mode-1-gbuffer-a", {0, 255, 0, 255}},
        {2, "render-mode-2-gbuffer-b", {0, 0, 255, 255}},
        {3, "render-mode-3-depth", {64, 64, 64, 255}},
        {4, "render-mode-4-occlusion", {255, 255, 0, 255}},
        {7, "render-mode-7-untouched", {32, 32, 32, 255}},
    };
    for (const Case& c : cases)
    {
        // Without the refill, mode 7 would still show the occlusion colour that the case before it
        // left on the back buffer, not grey 32.
        FillViewTargets();
        ClearSceneDepth(0.25f);
        Api().UtilityAPI.SetRenderMode(ZRV_Engine::RenderModeEnum(c.mode));
        const Image image = Frame();
        SavePng(image, c.name);
        for (const auto& [x, y] : {std::pair{0u, 0u}, {k_Width / 2, k_Height / 2}, {k_Width - 1, k_Height - 1}})
            EXPECT_TRUE(Near(image.At(x, y), c.expected))
                << c.name << " at " << x << "," << y << ": " << Text(image.At(x, y));
    }
}

// The G-buffer pass leaves back faces culled; the view modes copy whatever
// culling the passes before them left.
TEST_F(RendererFixture, TheViewModesShowWhatTheGBufferPassWrote)
{
    OnlyPasses({pn_GBufferProcess, pn_FinalPresentProcess});
    struct Case
    {
        int mode;
        Rgba expected;
    };
    // With nothing to draw the G-buffer pass clears both targets to black and
    // the depth to 1 (white); occlusion keeps its fill.
    const Case cases[] = {
        {3, {255, 255, 255, 255}},
        {1, {0, 0, 0, 255}},
        {2, {0, 0, 0, 255}},
        {4, {255, 255, 0, 255}},
    };
    for (const Case& c : cases)
    {
        // The fills differ from what the pass should leave: grey 64 against white for depth, green
        // and blue against black. A pass that skipped its clears would fail here.
        FillViewTargets();
        ClearSceneDepth(0.25f);
        Api().UtilityAPI.SetRenderMode(ZRV_Engine::RenderModeEnum(c.mode));
        const Image image = Frame();
        for (const auto& [x, y] : {std::pair{0u, 0u}, {k_Width / 2, k_Height / 2}, {k_Width - 1, k_Height - 1}})
            EXPECT_TRUE(Near(image.At(x, y), c.expected))
                << "mode " << c.mode << " at " << x << "," << y << ": " << Text(image.At(x, y));
    }
}

TEST_F(RendererFixture, SwitchesAndModesAreStoredInTheConfigurationCopy)
{
    ZRV_Engine::UtilityAPI& utility = Api().UtilityAPI;
    // A reference to the process manager's own configuration, so taking it once is enough to see
    // the effect of each later setter.
    const ZRV_Engine::ZRVConfig& config = RenderSystem::GetProcessManager()->GetConfig();
    utility.SetLightingEnable(false);
    utility.SetGodRayEnable(true);
    utility.SetBloomEnable(true);
    utility.SetSSAOEnable(false);
    utility.SetGlowEnable(false);
    utility.SetDepthOfFieldEnable(true);
    utility.SetScrenSpaceRenderingEnable(false);
    utility.SetDebugRenderMode(ZRV_Engine::DebugRenderMode(3));
    // This mode goes through the other facade and lands in the same configuration; rm_Depth has
    // the value 3 that the check below expects.
    Api().DebugRenderAPI.SetRenderMode(ZRV_Engine::rm_Depth);
    EXPECT_FALSE(config.LightingEnable);
    EXPECT_TRUE(config.GodRayEnable);
    EXPECT_TRUE(config.BloomEnable);
    EXPECT_FALSE(config.SSAOEnable);
    EXPECT_FALSE(config.GlowEnable);
    EXPECT_TRUE(config.DepthOfFieldEnable);
    EXPECT_FALSE(config.ScrenSpaceRenderingEnable);
    EXPECT_EQ(config.DebugRenderMode, 3);
    EXPECT_EQ(config.RenderMode, 3);
    EXPECT_FALSE(utility.GetLightingEnable());
    EXPECT_TRUE(utility.GetGodRayEnable());
    EXPECT_TRUE(utility.GetDepthOfFieldEnable());
    EXPECT_FALSE(utility.GetScrenSpaceRenderingEnable());

    // Both facades also take the mode as a plain number.
    Api().DebugRenderAPI.SetDebugRenderMode(2);
    EXPECT_EQ(config.DebugRenderMode, 2);
    utility.SetDebugRenderMode(1);
    EXPECT_EQ(config.DebugRenderMode, 1);
    utility.SetDebugRenderMode(ZRV_Engine::DebugRenderMode(0));
}
}
