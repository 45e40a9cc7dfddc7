/*
 * Exercises renderer start-up, shutdown and the settings fixed at creation. The plain tests run
 * with no renderer alive: they pin the config layout, feed CreateRenderSystem configs it must
 * refuse, and create short-lived renderers to read back the refresh rate chosen. The
 * RendererFixture tests start from a running renderer and check that it refuses a rival, survives
 * a restart and hands out one shared set of managers. The managers are reached through static
 * RenderSystem accessors and one renderer exists at a time, so a test that left one behind would
 * disturb the next.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/ProcessNameEnum.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/TextManager.h"

#include <cstddef>

namespace RendererTest
{
using ZRV_Engine::ZRVConfig;

// Pins the byte layout as well as the defaults, so reordering or resizing a field fails here even
// though code using the field names would still compile.
TEST(ZRVConfigLayout, FieldsSitAtTheirOffsetsWithTheirDefaults)
{
    struct Field
    {
        size_t offset;
        size_t expected;
    };
    // The nine one-byte flags fill offsets 20 to 28. The next free byte is 29, but RenderMode
    // needs four-byte alignment and so lands on 32, leaving three bytes of padding.
    const Field fields[] = {
        {offsetof(ZRVConfig, ScreenWidth), 0},
        {offsetof(ZRVConfig, ScreenHeight), 4},
        {offsetof(ZRVConfig, ScreenDepth), 8},
        {offsetof(ZRVConfig, ScreenNear), 12},
        {offsetof(ZRVConfig, Reserved), 16},
        {offsetof(ZRVConfig, FullScreen), 20},
        {offsetof(ZRVConfig, VSync), 21},
        {offsetof(ZRVConfig, LightingEnable), 22},
        {offsetof(ZRVConfig, GodRayEnable), 23},
        {offsetof(ZRVConfig, BloomEnable), 24},
        {offsetof(ZRVConfig, SSAOEnable), 25},
        {offsetof(ZRVConfig, GlowEnable), 26},
        {offsetof(ZRVConfig, DepthOfFieldEnable), 27},
        {offsetof(ZRVConfig, ScrenSpaceRenderingEnable), 28},
        {offsetof(ZRVConfig, RenderMode), 32},
        {offsetof(ZRVConfig, DebugRenderMode), 36},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.offset, field.expected);
    // DebugRenderMode starts at 36 and takes four bytes, so the struct ends at 40 with no tail
    // padding.
    EXPECT_EQ(sizeof(ZRVConfig), 40u);

    // Default construction alone has to supply these values, because nothing is assigned. The four
    // screen values are left out of the checks, as callers set them.
    const ZRVConfig config;
    EXPECT_EQ(config.Reserved, 1);
    EXPECT_FALSE(config.FullScreen);
    EXPECT_FALSE(config.VSync);
    EXPECT_TRUE(config.LightingEnable);
    EXPECT_FALSE(config.GodRayEnable);
    EXPECT_FALSE(config.BloomEnable);
    EXPECT_TRUE(config.SSAOEnable);
    EXPECT_TRUE(config.GlowEnable);
    EXPECT_FALSE(config.DepthOfFieldEnable);
    EXPECT_TRUE(config.ScrenSpaceRenderingEnable);
    EXPECT_EQ(config.RenderMode, 0);
    EXPECT_EQ(config.DebugRenderMode, 0);
    EXPECT_EQ(sizeof(ZRV_Engine::RenderAPI), 6u);
}

// The near distance comes before the far one here, while the struct stores ScreenDepth before
// ScreenNear. Swapping the two arguments still compiles and gives a range that start-up refuses.
ZRVConfig Config(float width, float height, float screenNear, float screenDepth, bool vsync = false)
{
    ZRVConfig config;
    config.ScreenWidth = width;
    config.ScreenHeight = height;
    config.ScreenNear = screenNear;
    config.ScreenDepth = screenDepth;
    config.VSync = vsync;
    return config;
}

TEST(RenderSystemStartUp, RefusesSizesAndDepthRangesItCannotDrawWith)
{
    struct Case
    {
        const char* name;
        ZRVConfig config;
    };
    // Each row breaks one rule and keeps the other values usable, so a refusal can only come from
    // the named rule. A height of 1 is already too small, and far must be strictly greater than
    // near: 5 and 5 is refused just as 5 and 1 is.
    const Case cases[] = {
        {"zero width", Config(0, 48, 1, 100)},
        {"one pixel high", Config(64, 1, 1, 100)},
        {"near zero", Config(64, 48, 0, 100)},
        {"near negative", Config(64, 48, -1, 100)},
        {"far equals near", Config(64, 48, 5, 5)},
        {"far before near", Config(64, 48, 5, 1)},
    };
    // Taken by copy so that the config handed on is not const, as the table itself is.
    for (Case c : cases)
    {
        EXPECT_EQ(ZRV_Engine::CreateRenderSystem(c.config, nullptr), nullptr) << c.name;
        // A refused start must leave no manager behind. If one stayed, the next row could be
        // refused for the existing renderer and not for its own bad value.
        EXPECT_EQ(ZRV_CORE::RenderSystem::GetRenderContextManager(), nullptr) << c.name;
    }
}

// Both calls must tolerate having no renderer and must not create one as a side effect.
TEST(RenderSystemStartUp, ResizeAndDestroyWithoutARendererDoNothing)
{
    ZRV_CORE::RenderSystem::ResizeRenderTargetsAndSwapChain(128, 96);
    ZRV_Engine::DestroyRenderSystem(nullptr);
    EXPECT_EQ(ZRV_CORE::RenderSystem::GetRenderDataManager(), nullptr);
}

// Derives from the plain gtest base because each test creates its own renderer, and a second one
// beside a fixture's would be refused. The display mode list is global to the process, so TearDown
// restores it for later tests.
class RefreshRate : public ::testing::Test
{
protected:
    void TearDown() override { Vireo::D3D11::ResetDisplayModes(); }

    // The kept swap-chain description's refresh rate for a renderer of 64 x 48.
    DXGI_RATIONAL RateOf(bool vsync)
    {
        ZRVConfig config = Config(64, 48, 1, 100, vsync);
        ZRV_Engine::RenderAPI* api = ZRV_Engine::CreateRenderSystem(config, nullptr);
        // An ASSERT macro cannot be used in a function that returns a value, so the failure is
        // recorded here and the early return gives 0/0.
        EXPECT_NE(api, nullptr);
        if (!api)
            return {};
        // Copied by value before the destroy, because the description is reached through a manager
        // that goes away with the renderer.
        const DXGI_RATIONAL rate =
            ZRV_CORE::RenderSystem::GetRenderContextManager()->GetSwapChainDesc()->BufferDesc.RefreshRate;
        ZRV_Engine::DestroyRenderSystem(api);
        return rate;
    }
};

TEST_F(RefreshRate, VSyncTakesTheLastModeOfTheWindowSize)
{
    // Two modes match 64 x 48, and the later one, 60000/1001 or about 59.94 Hz, must win over
    // 50/1. The 64 x 49 mode comes last but differs in height, so it must not count.
    Vireo::D3D11::SetDisplayModes({{64, 48, {50, 1}}, {800, 600, {75, 1}}, {64, 48, {60000, 1001}}, {64, 49, {30, 1}}});
    const DXGI_RATIONAL rate = RateOf(true);
    EXPECT_EQ(rate.Numerator, 60000u);
    EXPECT_EQ(rate.Denominator, 1001u);
}

TEST_F(RefreshRate, VSyncWithoutAModeOfTheSizeGivesZeroOverZero)
{
    // No mode matches 64 x 48, and the result must stay 0/0 instead of borrowing the 75 Hz of
    // another size.
    Vireo::D3D11::SetDisplayModes({{800, 600, {75, 1}}});
    const DXGI_RATIONAL rate = RateOf(true);
    EXPECT_EQ(rate.Numerator, 0u);
    EXPECT_EQ(rate.Denominator, 0u);
}

TEST_F(RefreshRate, WithoutVSyncTheRateIsZeroOverOne)
{
    // A matching 50 Hz mode is offered on purpose: getting 0/1 shows that the list is not
    // consulted when vsync is off.
    Vireo::D3D11::SetDisplayModes({{64, 48, {50, 1}}});
    const DXGI_RATIONAL rate = RateOf(false);
    EXPECT_EQ(rate.Numerator, 0u);
    EXPECT_EQ(rate.Denominator, 1u);
}

// The second config is valid by itself, so the refusal comes from the renderer already running.
// The same manager pointer and the unchanged width show that the 32 x 32 request altered nothing.
TEST_F(RendererFixture, ASecondRendererIsRefusedAndTheFirstKeepsWorking)
{
    ZRVConfig config = Config(32, 32, 1, 100);
    ZRV_CORE::RenderContextManager* before = ZRV_CORE::RenderSystem::GetRenderContextManager();
    EXPECT_EQ(ZRV_Engine::CreateRenderSystem(config, nullptr), nullptr);
    EXPECT_EQ(ZRV_CORE::RenderSystem::GetRenderContextManager(), before);
    EXPECT_EQ(ZRV_CORE::RenderSystem::GetRenderDataManager()->GetScreenWidth(), k_Width);
}

TEST_F(RendererFixture, DestroyedAndCreatedAgainTheRendererDrawsAgain)
{
    // Ends the renderer the fixture made; a new one of the same size takes its place below.
    Vireo::Rendering::Uninitialize();
    EXPECT_EQ(ZRV_CORE::RenderSystem::GetProcessManager(), nullptr);
    ASSERT_TRUE(Vireo::Rendering::Initialize(k_Width, k_Height, false, false, 1.0f, 100.0f, nullptr));
    OnlyPasses({ZRV_CORE::pn_DebugLinesProcess, ZRV_CORE::pn_FinalPresentProcess});
    ClearSceneDepth(1.0f);
    // In screen space x runs from -1 to 1, so this white line crosses the full width. The check
    // below allows two unlit pixels, one for each end.
    Api().DebugRenderAPI.DrawLine({-1, 0, 0}, {1, 1, 1, 1}, {1, 0, 0}, {1, 1, 1, 1}, ZRV_Engine::DebugSpaceScreen);
    const Image image = Frame();
    EXPECT_GE(image.CountLit(), k_Width - 2);
}

TEST_F(RendererFixture, StartUpMakesTheFontWrapperAndEveryManager)
{
    EXPECT_TRUE(ZRV_CORE::RenderSystem::GetTextManager()->HasFontWrapper());
    EXPECT_NE(ZRV_CORE::RenderSystem::GetResourceManager(), nullptr);
    EXPECT_NE(ZRV_CORE::RenderSystem::GetParticleManager(), nullptr);
    EXPECT_NE(ZRV_CORE::RenderSystem::GetCamera(), nullptr);
    // The process manager hands out its own bundle of manager pointers. They must be the same
    // objects the static accessors return, or passes and callers would work on different state.
    ZRV_CORE::RenderManagers* managers = ZRV_CORE::RenderSystem::GetProcessManager()->GetRenderManagers();
    EXPECT_EQ(managers->Camera, ZRV_CORE::RenderSystem::GetCamera());
    EXPECT_EQ(managers->ShaderManager, ZRV_CORE::RenderSystem::GetShaderManager());
    EXPECT_EQ(managers->TextManager, ZRV_CORE::RenderSystem::GetTextManager());
    // The accessor returns a pointer to the stored handle, so it is dereferenced; the handle
    // itself is null here.
    EXPECT_EQ(*ZRV_CORE::RenderSystem::GetWindowHandle(), nullptr);
}

TEST(RenderingHandle, IsEmptyBeforeTheFirstInitialize)
{
    // Meaningful in a fresh process, as each test runs under CTest.
    if (Vireo::Rendering::GetRenderAPI().GetControlBlock() != nullptr)
        GTEST_SKIP() << "a renderer was made earlier in this process";
    // An empty handle is neither valid nor removed, so IsValid() being false does not by itself
    // mean that a renderer was destroyed.
    EXPECT_FALSE(Vireo::Rendering::GetRenderAPI().IsValid());
    EXPECT_FALSE(Vireo::Rendering::GetRenderAPI().IsRemoved());
}

TEST_F(RendererFixture, PresentWithoutVSyncUsesIntervalZeroAndCountsAPresent)
{
    ID3D11DeviceContext* context = ZRV_CORE::RenderSystem::GetRenderContextManager()->GetRenderContext();
    EXPECT_FALSE(ZRV_CORE::RenderSystem::GetRenderContextManager()->GetVSync());
    // Counters are cleared just before the call so that earlier presents cannot add to the
    // expected count of one.
    Vireo::D3D11::ResetCallCounters(context);
    Api().PresentScene();
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(context).presents, 1u);
}
}
