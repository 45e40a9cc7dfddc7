/*
 * Checks the textures the renderer draws into and how they follow the window size. A table gives
 * each target's size, format and bindings in half-screen units, and ExpectTargets applies it at
 * whatever size is current, so one table serves before and after a resize. The other tests cover
 * the depth slots, which clears reach the scene depth, swapping two targets and ignoring sizes
 * that cannot be drawn to. Depth contents are checked by reading the texture back.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderTargetManager.h"

namespace RendererTest
{
using namespace ZRV_CORE;

namespace
{
// One row of the table. Texture and viewport sizes are kept apart because DoubleSizeTarget has a
// texture twice as wide and high as the area drawn into.
struct Expected
{
    TextureTargetsEnum target;
    unsigned textureWidth, textureHeight; // in units of W/2 and H/2
    float viewportWidth, viewportHeight;  // the same units
    DXGI_FORMAT format;
    // Whether shaders can read the target. The back buffer is the one row without a shader
    // resource view.
    bool hasInput;
};

// Sizes in half-screen units: 2 is W (or H), 1 is W/2, 4 is 2W.
const Expected k_Targets[] = {
    {BackBufferTarget, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, false},
    {SceneTarget, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {GlowTarget, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {GBufferATarget, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {GBufferBTarget, 2, 2, 2, 2, DXGI_FORMAT_R16G16B16A16_FLOAT, true},
    {AuxiliaryTarget, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {LightingTarget, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {OcclusionTarget, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {ScratchTargetA, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {ScratchTargetB, 2, 2, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {HalfTarget0, 1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {HalfTarget1, 1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {HalfTarget2, 1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, true},
    {DoubleSizeTarget, 4, 4, 2, 2, DXGI_FORMAT_R16G16B16A16_FLOAT, true},
};

// Walks the table at the given size, which must already be the renderer's current one.
void ExpectTargets(unsigned width, unsigned height)
{
    RenderTargetManager* targets = RenderSystem::GetRenderTargetManager();
    DepthTextureManager* depth = RenderSystem::GetDepthTextureManager();
    // Fetched on each call, so after a resize the comparison uses the depth view in force at that
    // moment.
    ID3D11DepthStencilView* scene = depth->GetDepthStencilView(SceneDepth);
    for (const Expected& e : k_Targets)
    {
        SCOPED_TRACE(::testing::Message() << "target " << e.target << " at " << width << " x " << height);
        RenderTextureTarget* record = targets->GetTarget(e.target);
        D3D11_TEXTURE2D_DESC desc;
        record->GetTexture()->GetDesc(&desc);
        // Multiplies before halving, in whole numbers: at width 100 a half target gives 1 * 100 /
        // 2 = 50 and the double one 4 * 100 / 2 = 200. An odd width of 101 would give 50 here but
        // 50.5 for the viewport, which is computed in floats.
        EXPECT_EQ(desc.Width, e.textureWidth * width / 2);
        EXPECT_EQ(desc.Height, e.textureHeight * height / 2);
        EXPECT_EQ(desc.Format, e.format);
        EXPECT_FLOAT_EQ(record->GetViewport()->Width, e.viewportWidth * width / 2.0f);
        EXPECT_FLOAT_EQ(record->GetViewport()->Height, e.viewportHeight * height / 2.0f);
        // Despite its name, the getter reports the viewport width. For DoubleSizeTarget at width
        // 100 that is 100, not the texture's 200.
        EXPECT_FLOAT_EQ(targets->GetTextureWidth(e.target), e.viewportWidth * width / 2.0f);
        EXPECT_EQ(record->GetShaderResourceView() != nullptr, e.hasInput);
        EXPECT_NE(record->GetRenderTargetView(), nullptr);
        // These three targets share the scene depth view; the others carry none. This decides
        // which clears can affect the scene depth.
        const bool withSceneDepth = e.target == GBufferATarget || e.target == GBufferBTarget ||
                                    e.target == AuxiliaryTarget;
        EXPECT_EQ(record->GetDepthStencilView(), withSceneDepth ? scene : nullptr);
    }
}

// Copies the whole depth texture back and returns one texel. The coordinates must lie inside the
// texture, as the index is not checked.
float SceneDepthAt(unsigned x, unsigned y)
{
    ID3D11ShaderResourceView* view = RenderSystem::GetDepthTextureManager()->GetDepthShaderResourceView(SceneDepth);
    ID3D11Resource* resource = nullptr;
    // GetResource adds a reference, which the Release below gives back once the size has been
    // read.
    view->GetResource(&resource);
    std::vector<float> values;
    EXPECT_TRUE(Vireo::D3D11::ReadPixels(resource, values));
    D3D11_TEXTURE2D_DESC desc;
    static_cast<ID3D11Texture2D*>(resource)->GetDesc(&desc);
    resource->Release();
    // Rows follow one another with one float per texel, so (3, 5) is found at 5 * width + 3.
    return values[size_t(y) * desc.Width + x];
}
}

TEST_F(RendererFixture, TargetsHaveTheirSizesFormatsAndViewportsBeforeAndAfterAResize)
{
    ExpectTargets(k_Width, k_Height);
    // Goes through the public API, so the targets, the stored config and the back buffer must all
    // change together.
    Api().ResourceAPI.ResizeRenderTargets(100, 60);
    ExpectTargets(100, 60);
    EXPECT_FLOAT_EQ(RenderSystem::GetProcessManager()->GetConfig().ScreenWidth, 100.0f);
    EXPECT_FLOAT_EQ(RenderSystem::GetProcessManager()->GetConfig().ScreenHeight, 60.0f);
    EXPECT_EQ(BackBuffer().width, 100u);
}

TEST_F(RendererFixture, DepthSlotsAreEmptySceneSizedAndShadowSized)
{
    DepthTextureManager* depth = RenderSystem::GetDepthTextureManager();
    EXPECT_EQ(depth->GetDepthStencilView(NoDepth), nullptr);
    EXPECT_EQ(depth->GetDepthShaderResourceView(NoDepth), nullptr);
    // The scene depth follows the screen, while the shadow map stays at 1024 whatever the screen
    // size.
    const std::pair<DepthTextureEnum, unsigned> sizes[] = {{SceneDepth, k_Width}, {ShadowDepth, 1024}};
    for (const auto& [slot, width] : sizes)
    {
        ID3D11Resource* resource = nullptr;
        depth->GetDepthShaderResourceView(slot)->GetResource(&resource);
        D3D11_TEXTURE2D_DESC desc;
        static_cast<ID3D11Texture2D*>(resource)->GetDesc(&desc);
        resource->Release();
        EXPECT_EQ(desc.Width, width);
        // A typeless format lets one texture be bound both as a depth buffer and as a shader
        // input, each through a view with its own format.
        EXPECT_EQ(desc.Format, DXGI_FORMAT_R32_TYPELESS);
    }
}

TEST_F(RendererFixture, ClearingTheSceneTargetKeepsTheSceneDepthWhileTheFirstGBufferTargetClearsIt)
{
    RenderTargetManager* targets = RenderSystem::GetRenderTargetManager();
    ID3D11DeviceContext* context = RenderSystem::GetRenderContextManager()->GetRenderContext();
    // 0.25 differs from the cleared value of 1, so the reads below can tell kept depth from
    // cleared depth.
    ClearSceneDepth(0.25f);
    targets->ClearRenderTarget(context, SceneTarget, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(SceneDepthAt(3, 5), 0.25f);
    // GBufferATarget carries the scene depth view, so its clear resets depth to 1 as well.
    // Clearing it after geometry has been drawn would lose that depth.
    targets->ClearRenderTarget(context, GBufferATarget, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(SceneDepthAt(3, 5), 1.0f);
}

TEST_F(RendererFixture, SwappingTwoTargetsTwiceRestoresTheirViews)
{
    RenderTargetManager* targets = RenderSystem::GetRenderTargetManager();
    ID3D11ShaderResourceView* scene = targets->GetShaderResourceView(SceneTarget);
    ID3D11ShaderResourceView* glow = targets->GetShaderResourceView(GlowTarget);
    // The swap exchanges what the two slots hold, so a view fetched earlier now belongs to the
    // other slot. Code that keeps views across a swap must fetch them again.
    targets->SwapRenderTarget(SceneTarget, GlowTarget);
    EXPECT_EQ(targets->GetShaderResourceView(SceneTarget), glow);
    EXPECT_EQ(targets->GetShaderResourceView(GlowTarget), scene);
    targets->SwapRenderTarget(SceneTarget, GlowTarget);
    EXPECT_EQ(targets->GetShaderResourceView(SceneTarget), scene);
    EXPECT_EQ(targets->GetShaderResourceView(GlowTarget), glow);
}

TEST_F(RendererFixture, ResizeOfAMinimisedWindowIsIgnored)
{
    RenderTargetManager* targets = RenderSystem::GetRenderTargetManager();
    ID3D11RenderTargetView* before = targets->GetRenderTargetView(SceneTarget);
    // One side of 0 or 1 is enough to ignore the request, as 1 x 600 and 800 x 1 show. Getting the
    // same view pointer back proves that the targets were not rebuilt.
    const std::pair<unsigned, unsigned> sizes[] = {{1, 1}, {0, 0}, {1, 600}, {800, 1}};
    for (const auto& [width, height] : sizes)
    {
        Api().ResourceAPI.ResizeRenderTargets(width, height);
        EXPECT_EQ(targets->GetRenderTargetView(SceneTarget), before) << width << " x " << height;
        EXPECT_FLOAT_EQ(targets->GetTextureWidth(SceneTarget), float(k_Width));
        EXPECT_EQ(RenderSystem::GetRenderDataManager()->GetScreenWidth(), k_Width);
    }
}
}
