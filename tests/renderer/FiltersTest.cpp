/*
 * Runs the full-screen filters on real render targets and checks what they leave behind: pixels
 * read back from the target, the contents of constant buffers, the number of draws and the bound
 * pixel shader. The fixture supplies the device context and managers that the filters take as
 * arguments, and draws a thin line whose spread makes a blur's direction visible. Sources are
 * cleared or drawn before a filter whose pixels are checked, and buffers are read right after the
 * call that filled them, since later calls write to the same ones.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Filters.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderManager.h"

namespace RendererTest
{
using namespace ZRV_CORE;

class FiltersTest : public RendererFixture
{
protected:
    ID3D11DeviceContext* Context() { return RenderSystem::GetRenderContextManager()->GetRenderContext(); }
    RenderManagers* Managers() { return RenderSystem::GetProcessManager()->GetRenderManagers(); }
    RenderTargetManager* Targets() { return RenderSystem::GetRenderTargetManager(); }

    template <class Layout>
    Layout Read(ShaderBufferNameEnum buffer)
    {
        // A failed read or a size that differs from the layout does not stop the test: the caller
        // gets a zeroed layout, and its own comparisons go on from there. The bytes are copied as
        // they are, so Layout must be a plain struct that matches the shader's buffer.
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Vireo::D3D11::ReadBuffer(RenderSystem::GetShaderManager()->GetBuffer(buffer), bytes));
        Layout layout{};
        if (bytes.size() == sizeof(Layout))
            std::memcpy(&layout, bytes.data(), sizeof(Layout));
        return layout;
    }

    // A white screen-space segment drawn into the scene target by the debug pass.
    void DrawSegment(const Vector3& from, const Vector3& to)
    {
        // With only this pass running and both colour and depth cleared, the segment is the one
        // thing lit in the target.
        OnlyPasses({pn_DebugLinesProcess});
        Targets()->ClearRenderTarget(Context(), SceneTarget, 0, 0, 0, 1);
        ClearSceneDepth(1.0f);
        Api().DebugRenderAPI.DrawLine(from, {1, 1, 1, 1}, to, {1, 1, 1, 1}, ZRV_Engine::DebugSpaceScreen);
        // DrawLine on its own puts nothing into the target. The segment appears when the frame is
        // rendered.
        Api().Render();
    }

    static std::vector<unsigned> LitRows(const Image& image, unsigned column)
    {
        std::vector<unsigned> rows;
        // Red alone is enough because the segment is white on black, and the threshold of 8 out of
        // 255 ignores faint traces. Rows come out in ascending order, so two results can be
        // compared directly.
        for (unsigned y = 0; y < image.height; ++y)
            if (image.At(column, y).r > 8)
                rows.push_back(y);
        return rows;
    }
    static std::vector<unsigned> LitColumns(const Image& image, unsigned row)
    {
        std::vector<unsigned> columns;
        for (unsigned x = 0; x < image.width; ++x)
            if (image.At(x, row).r > 8)
                columns.push_back(x);
        return columns;
    }
};

TEST_F(FiltersTest, ScaleToCopiesIntoTheHalfSizeTargetWithoutBlending)
{
    Targets()->ClearRenderTarget(Context(), SceneTarget, 0.2f, 0.4f, 0.6f, 1.0f);
    // White in the destination together with additive blending would saturate each sample at 255.
    // The expected 51, 102 and 153 (0.2, 0.4 and 0.6 of 255) appear only if ScaleTo replaces the
    // blend state set here.
    Targets()->ClearRenderTarget(Context(), HalfTarget0, 1, 1, 1, 1);
    RenderSystem::GetBlendStateManager()->SetBlendState(Context(), bs_Additive);
    Filters::ScaleTo(Context(), SceneTarget, HalfTarget0, Managers());
    const Image half = Target(HalfTarget0);
    ASSERT_EQ(half.width, k_Width / 2);
    ASSERT_EQ(half.height, k_Height / 2);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {k_Width / 4, k_Height / 4}, {k_Width / 2 - 1, k_Height / 2 - 1}})
    {
        const Rgba c = half.At(x, y);
        EXPECT_NEAR(c.r, 51, 1);
        EXPECT_NEAR(c.g, 102, 1);
        EXPECT_NEAR(c.b, 153, 1);
    }
}

TEST_F(FiltersTest, VerticalBlurSpreadsARowOnlyUpAndDown)
{
    DrawSegment({-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
    const Image source = Target(SceneTarget);
    const std::vector<unsigned> sourceRows = LitRows(source, k_Width / 2);
    // One lit row in the source means that further rows after the filter come from the blur. It
    // also makes the later use of sourceRows[0] valid, as a failure here ends the test.
    ASSERT_EQ(sourceRows.size(), 1u);
    Filters::VerticalBlur(Context(), SceneTarget, ScratchTargetA, Managers(), float(k_Height));
    const Image blurred = Target(ScratchTargetA);
    SavePng(blurred, "filter-vertical-blur");
    const std::vector<unsigned> rows = LitRows(blurred, k_Width / 2);
    EXPECT_GE(rows.size(), 5u);
    // Light moved to neighbouring rows is missing from the original one, so it can no longer be
    // fully white.
    EXPECT_LT(blurred.At(k_Width / 2, sourceRows[0]).r, 255);
    // Columns the segment does not reach stay dark.
    EXPECT_TRUE(LitRows(blurred, 2).empty());
    EXPECT_TRUE(LitRows(blurred, k_Width - 3).empty());
    // The same columns are lit before and after, so nothing has leaked sideways, not even at the
    // ends of the segment.
    EXPECT_EQ(LitColumns(blurred, sourceRows[0]), LitColumns(source, sourceRows[0]));
    EXPECT_FLOAT_EQ(Read<BlurBufferLayout>(BlurBuffer).TexelCount, float(k_Height));
}

TEST_F(FiltersTest, HorizontalBlurSpreadsAColumnOnlyLeftAndRight)
{
    // The vertical twin of the previous test: rows and columns swap roles, and the texel count is
    // the width.
    DrawSegment({0.0f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f});
    const Image source = Target(SceneTarget);
    const std::vector<unsigned> sourceColumns = LitColumns(source, k_Height / 2);
    ASSERT_EQ(sourceColumns.size(), 1u);
    Filters::HorizontalBlur(Context(), SceneTarget, ScratchTargetA, Managers(), float(k_Width));
    const Image blurred = Target(ScratchTargetA);
    SavePng(blurred, "filter-horizontal-blur");
    EXPECT_GE(LitColumns(blurred, k_Height / 2).size(), 5u);
    EXPECT_TRUE(LitColumns(blurred, 2).empty());
    EXPECT_TRUE(LitColumns(blurred, k_Height - 3).empty());
    EXPECT_EQ(LitRows(blurred, sourceColumns[0]), LitRows(source, sourceColumns[0]));
}

TEST_F(FiltersTest, BlurPassesSendTheTexelCountTheyAreGiven)
{
    // The vertical pass takes the height of its source and the horizontal pass the width. Both
    // targets are half size, so a filter that assumed the full screen would send twice the
    // expected number.
    Filters::VerticalBlur(Context(), HalfTarget1, HalfTarget2, Managers(), Targets()->GetTextureHeight(HalfTarget1));
    EXPECT_FLOAT_EQ(Read<BlurBufferLayout>(BlurBuffer).TexelCount, k_Height / 2.0f);
    Filters::HorizontalBlur(Context(), HalfTarget2, HalfTarget1, Managers(), Targets()->GetTextureWidth(HalfTarget2));
    EXPECT_FLOAT_EQ(Read<BlurBufferLayout>(BlurBuffer).TexelCount, k_Width / 2.0f);
}

TEST_F(FiltersTest, BlurWithACountDrawsOneCopyDownThePairsAndOneCopyUp)
{
    // The draws are 2 + 2 x count: one copy down, a vertical and a horizontal pass per count, one
    // copy up. A count of 3 gives 8, while 0 and -2 both leave just the two copies.
    const std::pair<int, uint64_t> cases[] = {{3, 8}, {1, 4}, {0, 2}, {-2, 2}};
    for (const auto& [count, draws] : cases)
    {
        // The counters add up over calls, so they restart before each blur.
        Vireo::D3D11::ResetCallCounters(Context());
        Filters::Blur(Context(), SceneTarget, HalfTarget0, HalfTarget1, ScratchTargetA, Managers(), count);
        EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, draws) << count;
    }
    Vireo::D3D11::ResetCallCounters(Context());
    // Leaving out the count gives the same 4 draws as a count of 1.
    Filters::Blur(Context(), SceneTarget, HalfTarget0, HalfTarget1, ScratchTargetA, Managers());
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, 4u);
}

TEST_F(FiltersTest, ShaderToyDataAndClockReachTheBuffer)
{
    struct Case
    {
        const char* name;
        Vector4 data;
        int index;
        // An x of 0 is replaced by 1 only when effect 0 is drawn, which includes the indices 7 and
        // -1 that fall back to it. Effects 2 and 4 receive the 0 unchanged.
        float sentX;
        // The running sum of data.w over the rows: 0.5, then 0.5 + 0.5 = 1, then 1.016. Rows with
        // w = 0 leave it there, and the last adds 1. Reordering the rows would change these
        // numbers.
        float clock;
        int slot;
    };
    // The clock runs on from case to case.
    const Case cases[] = {
        {"index 0 sends x 0 as 1", {0, 2, 3, 0.5f}, 0, 1, 0.5f, ShaderToyTestShader},
        {"index 2 sends x 0 as 0", {0, 2, 3, 0.5f}, 2, 0, 1.0f, ShaderToyCirclesShader},
        {"index 0 keeps another x", {0.25f, 0, 0, 0.016f}, 0, 0.25f, 1.016f, ShaderToyTestShader},
        {"index 7 draws as 0", {0, 0, 0, 0}, 7, 1, 1.016f, ShaderToyTestShader},
        {"index -1 draws as 0", {0, 0, 0, 0}, -1, 1, 1.016f, ShaderToyTestShader},
        {"index 4", {0, 0, 0, 1}, 4, 0, 2.016f, ShaderToyTube2Shader},
    };
    // The clock outlives a single call, so without this the sums would start from whatever earlier
    // draws had added.
    Filters::ResetShaderToyClock();
    ShaderManager* shaders = RenderSystem::GetShaderManager();
    for (const Case& c : cases)
    {
        Filters::ShaderToyTest(Context(), SceneTarget, BackBufferTarget, Managers(), c.data, c.index);
        const ShaderToyBufferLayout sent = Read<ShaderToyBufferLayout>(ShaderToyBuffer);
        EXPECT_FLOAT_EQ(sent.Data[0], c.sentX) << c.name;
        EXPECT_FLOAT_EQ(sent.Data[1], c.data.y) << c.name;
        EXPECT_FLOAT_EQ(sent.Data[3], c.data.w) << c.name;
        EXPECT_NEAR(sent.Clock, c.clock, 1e-6f) << c.name;
        ID3D11PixelShader* bound = nullptr;
        Context()->PSGetShader(&bound, nullptr, nullptr);
        EXPECT_EQ(bound, shaders->GetShaderData(ShaderNameEnum(c.slot)).PixelShader) << c.name;
        // PSGetShader adds a reference to the shader it returns, which has to be given back here.
        // The pointer stays null if no shader is bound.
        if (bound)
            bound->Release();
    }
}
// Effect 0 on a flat grey scene of 0.5, against values worked by hand:
// out = lerp(scene, white, flash) x brightness x (1 - fade).
TEST_F(FiltersTest, EffectZeroDimsFlashesAndFadesTheScene)
{
    struct Case
    {
        const char* name;
        // x is the brightness, y and z flash by half their value, and w fades only in the rows
        // where y and z are both 1. So {1, 1, 1, 0.5} gives 0.5 x (1 - 0.5) = 0.25, while {1, 0,
        // 0, 0.5} leaves 0.5. A fade beyond 1 stops at black.
        Vector4 data;
        float expected;
    };
    const Case cases[] = {
        {"nothing set yet: x 0 reads as 1", {0, 0, 0, 0}, 0.5f},
        {"the camera at rest, its frame time in w", {1, 0, 0, 0.016f}, 0.5f},
        {"a slow frame changes nothing", {1, 0, 0, 0.5f}, 0.5f},
        {"the death dimming at 0.1", {0.1f, 0, 0, 0.016f}, 0.05f},
        {"the arena transition's tint at 0.5", {0.5f, 0, 0, 0.016f}, 0.25f},
        // Flash 0.5 x 0.5 = 0.25 towards white: 0.5 + 0.5 x 0.25 = 0.625, then x 0.9.
        {"the camera's first frame", {0.9f, 0, 0.5f, 0.016f}, 0.5625f},
        // Flash 0.1 x 0.5 = 0.05: 0.5 + 0.5 x 0.05.
        {"the death effect's pulse on channel 2", {1, 0.1f, 0, 0.016f}, 0.525f},
        {"the title's fade at its middle", {1, 1, 1, 0.5f}, 0.25f},
        {"the title's fade at its end", {1, 1, 1, 1}, 0.0f},
        {"a long last frame of the fade", {1, 1, 1, 1.3f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        Targets()->ClearRenderTarget(Context(), SceneTarget, 0.5f, 0.5f, 0.5f, 1);
        // Unequal channels and an alpha of 0 make a pixel the filter did not write fail the
        // checks, since the result must be grey with alpha 255.
        Targets()->ClearRenderTarget(Context(), ScratchTargetA, 0.2f, 0.7f, 0.1f, 0);
        Filters::ShaderToyTest(Context(), SceneTarget, ScratchTargetA, Managers(), c.data, 0);
        const Image image = Target(ScratchTargetA);
        for (const auto& [x, y] : {std::pair<unsigned, unsigned>{0, 0}, {k_Width / 2, k_Height / 2},
                                   {k_Width - 1, k_Height - 1}})
        {
            const Rgba p = image.At(x, y);
            // The target holds whole steps, so 0.5625 x 255 = 143.4 cannot be met exactly. The
            // tolerance of 1.5 covers the rounding.
            EXPECT_NEAR(p.r, c.expected * 255.0f, 1.5f) << c.name;
            EXPECT_NEAR(p.g, c.expected * 255.0f, 1.5f) << c.name;
            EXPECT_NEAR(p.b, c.expected * 255.0f, 1.5f) << c.name;
            EXPECT_EQ(p.a, 255) << c.name;
        }
    }
}
}
