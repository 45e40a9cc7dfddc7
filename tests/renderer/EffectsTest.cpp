/*
 * Tests ambient occlusion, glow and god rays by rendering small scenes and reading back both the
 * render targets and the buffers sent to the shaders. To show that an effect leaves a target
 * alone, a test fills it with 0.25 beforehand and looks for the resulting 64 in each channel
 * afterwards. Where the glow pass is judged by itself, the passes before it run in one frame and
 * it runs alone in the next. Many effect settings are static members of RenderDirectionalLight, so
 * they belong to no single light or test.
 */
#include "LightingFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderManager.h"

#include <cstring>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class Effects : public LightingFixture
{
protected:
    ID3D11DeviceContext* Context() { return RenderSystem::GetRenderContextManager()->GetRenderContext(); }
    // Reads back what the buffer holds at this moment. The check is non-fatal, since a fatal one
    // needs a function returning void, so a failed read is reported and the test runs on.
    static std::vector<uint8_t> Bytes(ShaderBufferNameEnum buffer)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Vireo::D3D11::ReadBuffer(RenderSystem::GetShaderManager()->GetBuffer(buffer), bytes));
        return bytes;
    }
    template <class Layout>
    static Layout Read(ShaderBufferNameEnum buffer)
    {
        const std::vector<uint8_t> bytes = Bytes(buffer);
        Layout layout{};
        // A buffer shorter than the layout yields a zeroed layout instead of a read past its end.
        // Copying raw bytes needs Layout to be trivially copyable and to match the buffer field by
        // field.
        if (bytes.size() >= sizeof(Layout))
            std::memcpy(&layout, bytes.data(), sizeof(Layout));
        return layout;
    }
    // Writes the value to all four channels; 0.25 * 255 = 63.75 is stored as 64 in an 8-bit
    // channel. This is itself a clear, so it has to come before a reset of the call counters.
    void Fill(TextureTargetsEnum target, float value)
    {
        RenderSystem::GetRenderTargetManager()->ClearRenderTarget(Context(), target, value, value, value, value);
    }
    // Compares every byte, alpha included, so one changed channel is enough to fail. An image
    // without pixels counts as equal.
    static bool AllEqual(const Image& image, int value)
    {
        for (uint8_t p : image.pixels)
            if (p != value)
                return false;
        return true;
    }
    // A white 4 x 4 texture under `name`.
    void RegisterWhite(const char* name)
    {
        const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
        // ASSERT_EQ needs a function returning void and leaves only this helper, so after a
        // failure the caller still goes on.
        ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white.data(), 4, 4, name), ResourceOk);
    }
    // The cube's own colour is black, so what shows is its emission: the white map times (1, 0.5,
    // 0) at intensity 1, which the glow target holds as 255, 128 and 0.
    int AddEmissiveCube(const Matrix4& world)
    {
        RegisterWhite("glow-map");
        const int handle = AddCube(world, Vector3(0, 0, 0));
        Material3D& material = *Model(handle).GetMaterialData()[0];
        material.EmissiveMap = "glow-map";
        material.Emissive = Vector3(1.0f, 0.5f, 0.0f);
        material.EmissiveIntensity = 1.0f;
        return handle;
    }
};

// Radius 0.5: the floor within half a unit of the cube's base sees the cube.
TEST_F(Effects, SSAODarkensTheFloorBesideACubesBase)
{
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(0, 0.5f, 0)));
    // Needed even though only occlusion is checked: without a directional light the occlusion pass
    // draws nothing.
    AddDirectional(Vector3(0, -1, -1));
    RenderDirectionalLight::SetSSAORadius(0.5f);
    LookFrom(Vector3(0, 4, 6), Vector3(0, 0, 0));
    Api().Render();
    const Image occlusion = Target(OcclusionTarget);
    SavePng(occlusion, "occlusion");
    const auto at = [&](const Vector3& p) {
        // Finds the pixel that shows a world point under the current camera, so LookFrom has to
        // come first and the point has to be in view. The casts drop the fraction.
        const auto [x, y] = ScreenOf(p, k_W, k_H);
        return Luminance(occlusion.At(unsigned(x), unsigned(y)));
    };
    const float beside = at(Vector3(0, 0, 0.7f)); // 0.2 in front of the cube
    // The cube's side is at x 0.5, so this point is 2.5 away, five times the radius, and stays
    // close to white.
    const float open = at(Vector3(3.0f, 0, 0.7f));
    EXPECT_GT(open, 230.0f);
    EXPECT_LT(beside, open - 40.0f);
}

struct SwitchCase
{
    // Becomes the last part of the test's name, so it must be unique and consist of letters,
    // digits or underscores.
    const char* name;
    bool ssao;
    bool lighting;
};

class SSAOSwitches : public Effects, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(SSAOSwitches, OcclusionIsWhiteWhatItHeldBefore)
{
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(0, 0.5f, 0)));
    AddDirectional(Vector3(0, -1, -1));
    LookFrom(Vector3(0, 4, 6), Vector3(0, 0, 0));
    // Grey beforehand, or a target that happened to be white already would pass without the pass
    // having written it.
    Fill(OcclusionTarget, 0.25f);
    Api().UtilityAPI.SetSSAOEnable(GetParam().ssao);
    Api().UtilityAPI.SetLightingEnable(GetParam().lighting);
    Api().Render();
    EXPECT_TRUE(AllEqual(Target(OcclusionTarget), 255));
}

// These are the three combinations with at least one switch off; each must give the same white
// target.
INSTANTIATE_TEST_SUITE_P(Off, SSAOSwitches,
                         ::testing::Values(SwitchCase{"SSAOOff", false, true}, SwitchCase{"LightingOff", true, false},
                                           SwitchCase{"BothOff", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing light differs from a switch turned off: the target keeps its old contents instead of
// turning white, so the 64 from Fill survives.
TEST_F(Effects, SSAOWithoutADirectionalLightNeitherDrawsNorClears)
{
    AddFloor();
    Fill(OcclusionTarget, 0.25f);
    OnlyPasses({pn_SSAOProcess});
    // Reset after Fill, whose own clear would otherwise be counted.
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    const Vireo::D3D11::CallCounters counters = Vireo::D3D11::GetCallCounters(Context());
    EXPECT_EQ(counters.draws, 0u);
    EXPECT_EQ(counters.clears, 0u);
    EXPECT_TRUE(AllEqual(Target(OcclusionTarget), 64));
}

class WideEffects : public Effects
{
protected:
    // The two sides give different quarters, 1280 / 4 = 320 and 720 / 4 = 180, so swapped axes
    // would be noticed.
    unsigned Width() const override { return 1280; }
    unsigned Height() const override { return 720; }
};

TEST_F(WideEffects, SSAOSendsANoiseScaleOfAQuarterOfTheScreenAndTheKernelSizeAsAnInteger)
{
    AddDirectional(Vector3(0, -1, 0));
    OnlyPasses({pn_SSAOProcess});
    // Taken before the kernel size changes, to show at the end that neither the new size nor the
    // frame alters the kernel data.
    const std::vector<uint8_t> kernel = Bytes(SSAOKernelBuffer);
    RenderDirectionalLight::SetSSAOKernelSize(64);
    Api().Render();
    const SSAOBufferLayout sent = Read<SSAOBufferLayout>(SSAOBuffer);
    EXPECT_EQ(sent.NoiseScale.x, 320.0f);
    EXPECT_EQ(sent.NoiseScale.y, 180.0f);
    // Read as an unsigned integer; a float 64 in the same four bytes would come back as
    // 1115684864.
    EXPECT_EQ(sent.KernelSize, 64u);
    EXPECT_EQ(sent.Power, 3.0f);
    EXPECT_EQ(sent.Radius, 1.5f);
    EXPECT_EQ(Bytes(SSAOKernelBuffer), kernel);
}

// The cube at the centre spans about 23 pixels each side; 4 pixels past its
// right edge only the blurred glow can reach.
TEST_F(Effects, AnEmissiveCubeShowsInTheGlowTargetAndAsAHaloPastItsSilhouette)
{
    AddEmissiveCube(Matrix4());
    Api().Render();
    const Image glow = Target(GlowTarget);
    const Rgba inside = glow.At(k_W / 2, k_H / 2);
    EXPECT_EQ(inside.r, 255);
    EXPECT_NEAR(inside.g, 128, 2);
    EXPECT_EQ(inside.b, 0);
    const Image scene = Target(SceneTarget);
    SavePng(scene, "glow-scene");
    // Walks right from the centre to the first pixel without red in the sharp glow. The scene
    // would not do for this, because the halo has already widened the cube there.
    unsigned edge = k_W / 2;
    while (edge < k_W && glow.At(edge, k_H / 2).r > 0)
        ++edge;
    // Keeps the pixel probed next inside the image.
    ASSERT_LT(edge + 4, k_W);
    EXPECT_EQ(glow.At(edge + 4, k_H / 2).r, 0);
    EXPECT_GT(scene.At(edge + 4, k_H / 2).r, 0) << "halo";
    // No light is added in this test, so the corner stays black unless the halo spreads too far.
    EXPECT_EQ(scene.At(2, 2).r, 0);
    // Sharp and blurred glow together saturate the inside.
    EXPECT_EQ(scene.At(k_W / 2, k_H / 2).r, 255);
}

TEST_F(Effects, GlowOffCopiesTheLightingExactlyAndLeavesItsTargetsAlone)
{
    AddEmissiveCube(Matrix4());
    AddDirectional(Vector3(0, 0, -1));
    Api().UtilityAPI.SetGlowEnable(false);
    // The first frame produces the lighting without the glow pass, which then runs alone on that
    // result.
    OnlyPasses({pn_GBufferProcess, pn_SSAOProcess, pn_DefferedLightingProcess});
    Api().Render();
    const Image glow = Target(GlowTarget);
    // Filled between the two frames, so that a write by an earlier pass cannot be taken for one by
    // the glow pass.
    for (TextureTargetsEnum target : {ScratchTargetA, HalfTarget0, HalfTarget1})
        Fill(target, 0.25f);
    OnlyPasses({pn_GlowProcess});
    Api().Render();
    EXPECT_EQ(Target(SceneTarget).pixels, Target(LightingTarget).pixels);
    EXPECT_EQ(Target(GlowTarget).pixels, glow.pixels);
    for (TextureTargetsEnum target : {ScratchTargetA, HalfTarget0, HalfTarget1})
        EXPECT_TRUE(AllEqual(Target(target), 64)) << target;
}

// The copy into SceneTarget runs whatever culling the G-buffer pass left, and with
// lighting off nothing between them changes it.
TEST_F(Effects, LightingOffCopiesTheClearedLightingIntoTheSceneWithGlowOnOrOff)
{
    AddCube(Matrix4());
    AddDirectional(Vector3(0, 0, -1));
    OnlyPasses({pn_GBufferProcess, pn_SSAOProcess, pn_DefferedLightingProcess, pn_GlowProcess});
    for (bool glow : {false, true})
    {
        // The previous round of the loop left lighting off.
        Api().UtilityAPI.SetLightingEnable(true);
        Api().UtilityAPI.SetGlowEnable(glow);
        Api().Render();
        // Shows that the lit frame reached the scene, so the zeros checked below come from the
        // second frame and not from a scene that was black all along.
        ASSERT_GT(Target(SceneTarget).CountLit(), 0u) << glow;
        Api().UtilityAPI.SetLightingEnable(false);
        Api().Render();
        EXPECT_TRUE(AllEqual(Target(LightingTarget), 0)) << glow;
        EXPECT_TRUE(AllEqual(Target(SceneTarget), 0)) << glow;
    }
}

TEST_F(Effects, GlowOnWithNothingEmissiveLeavesTheSceneEqualToTheLighting)
{
    AddCube(Matrix4());
    AddDirectional(Vector3(0, 0, -1));
    OnlyPasses({pn_GBufferProcess, pn_SSAOProcess, pn_DefferedLightingProcess});
    Api().Render();
    // Saved before the glow pass, so the last check also shows that the pass leaves its lighting
    // input unchanged.
    const Image lighting = Target(LightingTarget);
    OnlyPasses({pn_GlowProcess});
    Api().Render();
    EXPECT_EQ(Target(SceneTarget).pixels, lighting.pixels);
    EXPECT_EQ(Target(LightingTarget).pixels, lighting.pixels);
}

// Switches the rays on and puts their source 25 units ahead of the camera. None of these tests
// adds a light, so the brightness they measure in the lighting target comes from the rays.
class GodRays : public Effects
{
protected:
    void SetUp() override
    {
        Effects::SetUp();
        RegisterWhite(DefferedLightingProcess::k_GodRaySprite);
        RenderDirectionalLight::SetGodRayPosition(Vector3(0, 0, -20));
        RenderDirectionalLight::SetGodRayColor(Vector3(1, 1, 1));
        RenderDirectionalLight::SetGodRaySize(80.0f);
        RenderDirectionalLight::SetGodRayDecay(0.97f);
        RenderDirectionalLight::SetGodRayDensity(0.8f);
        RenderDirectionalLight::SetGodRayWeight(0.5f);
        Api().UtilityAPI.SetGodRayEnable(true);
    }
    void TearDown() override
    {
        // These settings are static and would carry over into later tests, so they are set again
        // before the base fixture is torn down.
        RenderDirectionalLight::SetGodRayPosition(Vector3(0, 0, 0));
        RenderDirectionalLight::SetGodRaySize(100.0f);
        RenderDirectionalLight::SetGodRayDecay(0.8f);
        RenderDirectionalLight::SetGodRayDensity(2.5f);
        RenderDirectionalLight::SetGodRayWeight(0.6f);
        Effects::TearDown();
    }
};

// From (0, 0, 5) looking down -z, the source 25 in front is the view's centre.
TEST_F(GodRays, ASourceStraightAheadHasClipXAndYZeroAndAPositiveW)
{
    Api().Render();
    const OcclusionBufferLayout sent = Read<OcclusionBufferLayout>(OcclusionBuffer);
    EXPECT_NEAR(sent.ClipPosition.x, 0.0f, 1e-5f);
    EXPECT_NEAR(sent.ClipPosition.y, 0.0f, 1e-5f);
    // w is the distance along the view direction, 5 - (-20) = 25. Dividing x and y by it gives 0,
    // the centre of the screen.
    EXPECT_NEAR(sent.ClipPosition.w, 25.0f, 1e-4f);
    EXPECT_EQ(sent.ScreenSize.x, float(k_W));
    EXPECT_EQ(sent.ScreenSize.y, float(k_H));
    EXPECT_EQ(sent.GodRaySize, 80.0f);
}

TEST_F(GodRays, TheSampleCountGoesAsAnInteger)
{
    Api().Render();
    const std::vector<uint8_t> bytes = Bytes(GodRayBuffer);
    // The count sits in the four bytes at offset 32, so at least 36 are needed.
    ASSERT_GE(bytes.size(), 36u);
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 32, 4);
    // Stored as a float, 100 would read back here as 1120403456.
    EXPECT_EQ(count, 100u);
}

TEST_F(GodRays, AVisibleSourceBrightensThePixelsAroundItAndAnOccludingCubeLeavesADarkStreak)
{
    Api().Render();
    const Image open = Target(LightingTarget);
    SavePng(open, "god-rays");
    const unsigned cx = k_W / 2, cy = k_H / 2;
    EXPECT_GT(Luminance(open.At(cx, cy)), 60.0f);
    EXPECT_GT(Luminance(open.At(cx + 30, cy)), 10.0f);
    EXPECT_GT(Luminance(open.At(cx, cy)), Luminance(open.At(2, 2)));

    // A cube left of the source hides the left part of its sprite.
    AddCube(Matrix4::Translate(Vector3(-1.0f, 0, 0)));
    Api().Render();
    const Image blocked = Target(LightingTarget);
    SavePng(blocked, "god-rays-blocked");
    // Both probes are 50 pixels from the source's centre, so fading with distance affects them
    // alike, and the cube, spanning x -1.5 to -0.5, accounts for the difference.
    const float left = Luminance(blocked.At(cx - 50, cy));
    const float right = Luminance(blocked.At(cx + 50, cy));
    EXPECT_LT(left * 2.0f, right);
}

TEST_F(GodRays, ASourceBehindTheCameraCastsNoRays)
{
    // The source is now 25 units behind the camera, so w is not positive. Dividing by a negative w
    // would mirror such a point back onto the screen, which is why the sign has to stop the rays.
    RenderDirectionalLight::SetGodRayPosition(Vector3(0, 0, 30));
    Api().Render();
    EXPECT_LE(Read<OcclusionBufferLayout>(OcclusionBuffer).ClipPosition.w, 0.0f);
    EXPECT_EQ(Target(LightingTarget).CountLit(0), 0u);
}

TEST_F(GodRays, RaysOffLeaveTheirTargetsUntouched)
{
    // SetUp switched the rays on, so they are turned off here before the frame.
    Api().UtilityAPI.SetGodRayEnable(false);
    OnlyPasses({pn_DefferedLightingProcess});
    for (TextureTargetsEnum target : {ScratchTargetB, HalfTarget0, HalfTarget1, HalfTarget2})
        Fill(target, 0.25f);
    ClearSceneDepth(1.0f);
    Api().Render();
    for (TextureTargetsEnum target : {ScratchTargetB, HalfTarget0, HalfTarget1, HalfTarget2})
        EXPECT_TRUE(AllEqual(Target(target), 64)) << target;
    EXPECT_EQ(Target(LightingTarget).CountLit(0), 0u);
}

TEST_F(GodRays, ASampleCountOfZeroMarchesNothing)
{
    // With no samples nothing is summed up, so not even the source's own sprite may reach the
    // lighting target.
    RenderDirectionalLight::SetGodRaySampleCount(0);
    Api().Render();
    EXPECT_EQ(Target(LightingTarget).CountLit(0), 0u);
}
}

namespace RendererTest
{
// The whole generated scene through every pass, for a person to look at.
TEST_F(Effects, TheLitSceneShowsFloorCubesGlowAndTheSpotsShadow)
{
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(-2.0f, 0.5f, 0)), Vector3(0.9f, 0.3f, 0.2f), 0.4f);
    // Its base hangs at y 1, so the spot at y 5, pointing straight down, throws the cube's shadow
    // on the floor beneath it.
    AddCube(Matrix4::Translate(Vector3(0, 1.5f, 0)), Vector3(0.3f, 0.8f, 0.3f), 0.7f);
    AddEmissiveCube(Matrix4::Translate(Vector3(2.2f, 0.5f, -0.5f)));
    AddDirectional(Vector3(-0.4f, -1, -0.6f), 0.25f);
    RenderDirectionalLight::SetAmbientUp(Vector3(0.15f, 0.15f, 0.2f));
    RenderDirectionalLight::SetAmbientDown(Vector3(0.05f, 0.05f, 0.05f));
    AddPoint(rt_PointLight, Vector3(-2.5f, 1.5f, 1.5f), 3.0f, 1.0f).SetColor(Vector3(1, 0.6f, 0.2f));
    AddPoint(rt_PointLight, Vector3(2.5f, 1.0f, 1.5f), 3.0f, 1.0f).SetColor(Vector3(0.2f, 0.5f, 1));
    AddSpot(Vector3(0, 5, 0), Vector3(0, -1, 0), 10.0f, 1.2f, 0.8f, 0.9f, true);
    LookFrom(Vector3(0, 4, 7), Vector3(0, 0.5f, 0));
    const Image frame = Frame();
    SavePng(frame, "lit-scene");
    // The frame has been read back already, so the ambient colours can return to zero; being
    // static, they would otherwise light later tests.
    RenderDirectionalLight::SetAmbientUp(Vector3(0, 0, 0));
    RenderDirectionalLight::SetAmbientDown(Vector3(0, 0, 0));

    // Samples the finished frame at a world point. Of the two floor points below, (0, 0, 0.3) is
    // under the raised cube, whose footprint runs from -0.5 to 0.5, and x 1.2 is outside it.
    const auto at = [&](const Vector3& p) {
        const auto [x, y] = ScreenOf(p, k_W, k_H);
        return frame.At(unsigned(x), unsigned(y));
    };
    // The floor beside the raised cube is lit; under it the spot is blocked.
    EXPECT_GT(Luminance(at(Vector3(1.2f, 0, 1.0f))), 2.0f * Luminance(at(Vector3(0, 0, 0.3f))));
    // The emissive cube glows orange.
    const Rgba glow = at(Vector3(2.2f, 0.5f, 0));
    // The probe lies on the cube's front face, at z -0.5 + 0.5 = 0. Its emission has full red,
    // half green and no blue, hence the wide gap asked for between red and blue.
    EXPECT_GT(glow.r, 200);
    EXPECT_GT(glow.r, glow.b + 100);
    EXPECT_LT(Luminance(frame.At(k_W / 2, 1)), 10.0f) << "nothing above the horizon";
}
}
