// The renderer's savings leave every pass's target as it is without them,
// alpha included: spot lights limited to their cone, god rays whose source
// cannot reach the screen, SSAO over pixels with geometry only, G-buffer
// buffers written only when their contents change.
#include "LightingFixture.h"

#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderModelMaterializer.h"
#include "ZRV_Engine/RenderSavings.h"
#include "ZRV_Engine/RenderTargetManager.h"

#include <cstdlib>
#include <functional>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class Savings : public LightingFixture
{
protected:
    void TearDown() override
    {
        RenderSavings::SetEnabled(true);
        RenderDirectionalLight::SetGodRayPosition(Vector3(0, 0, 0));
        RenderDirectionalLight::SetGodRaySize(100.0f);
        RenderDirectionalLight::SetGodRayColor(Vector3(0, 0, 0));
        LightingFixture::TearDown();
    }

    // The target after a frame with the savings off, then on.
    std::pair<Image, Image> OffAndOn(int target)
    {
        RenderSavings::SetEnabled(false);
        Api().Render();
        Image off = Target(target);
        RenderSavings::SetEnabled(true);
        Api().Render();
        return {std::move(off), Target(target)};
    }

    static int LargestDifference(const Image& a, const Image& b)
    {
        int largest = 0;
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
        return a.pixels.size() == b.pixels.size() ? largest : 256;
    }

    void Fill(TextureTargetsEnum target, float value)
    {
        RenderSystem::GetRenderTargetManager()->ClearRenderTarget(
            RenderSystem::GetRenderContextManager()->GetRenderContext(), target, value, value, value, value);
    }

    void AddGodRaySprite()
    {
        const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
        ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white.data(), 4, 4, DefferedLightingProcess::k_GodRaySprite),
                  ResourceOk);
        RenderDirectionalLight::SetGodRayColor(Vector3(1, 1, 1));
        RenderDirectionalLight::SetGodRaySize(40.0f);
        Api().UtilityAPI.SetGodRayEnable(true);
    }
};

struct SpotCase
{
    const char* name;
    bool directional;
    bool shadow;
    Vector3 eye;
};

class SpotSavings : public Savings, public ::testing::WithParamInterface<SpotCase>
{
};

// A floor with a cube under a spot light 4 above it (cone 1 rad, range 10).
TEST_P(SpotSavings, TheLightingTargetIsTheSameWithAndWithout)
{
    const SpotCase& c = GetParam();
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(0.8f, 0.5f, 0)));
    if (c.directional)
        AddDirectional(Vector3(0.3f, -1, -0.5f), 0.3f);
    AddSpot(Vector3(0, 4, 0), Vector3(0, -1, 0), 10.0f, 1.0f, 0.6f, 2.0f, c.shadow);
    LookFrom(c.eye, Vector3(0, 0, 0));
    const auto [off, on] = OffAndOn(LightingTarget);
    SavePng(on, std::string("savings-spot-") + c.name);
    EXPECT_GT(on.CountLit(32), 20u);
    EXPECT_LE(LargestDifference(off, on), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Spots, SpotSavings,
    ::testing::Values(SpotCase{"ShadowedAfterADirectionalLight", true, true, Vector3(0, 6, 10)},
                      SpotCase{"PlainAfterADirectionalLight", true, false, Vector3(0, 6, 10)},
                      // No full-screen light: the floor outside the cone takes its alpha from the spot light.
                      SpotCase{"ShadowedAlone", false, true, Vector3(0, 6, 10)},
                      SpotCase{"PlainAlone", false, false, Vector3(0, 6, 10)},
                      // The cone reaches behind the camera's near plane.
                      SpotCase{"CameraInsideTheCone", true, true, Vector3(0.2f, 3.0f, 0.3f)},
                      SpotCase{"CameraBesideTheLight", true, true, Vector3(3.0f, 4.2f, 0.0f)}),
    [](const ::testing::TestParamInfo<SpotCase>& info) { return std::string(info.param.name); });

struct RaysCase
{
    const char* name;
    // Where the source's centre lands, in pixels right of the screen's right edge.
    float beyondRightEdge;
    bool behindCamera;
    // Whether the rays' work targets are drawn at all.
    bool chainRuns;
};

class RaySavings : public Savings, public ::testing::WithParamInterface<RaysCase>
{
};

// From (0, 0, 5) down -z, the source 25 ahead, its sprite 40 pixels across.
TEST_P(RaySavings, TheLightingTargetIsTheSameAndTheChainRunsOnlyWhenTheSpriteReachesTheScreen)
{
    const RaysCase& c = GetParam();
    AddGodRaySprite();
    // The glow pass would draw into the rays' work targets too.
    OnlyPasses({pn_GBufferProcess, pn_SSAOProcess, pn_DefferedLightingProcess});
    AddFloor();
    AddDirectional(Vector3(0, -1, -1));
    LookFrom(Vector3(0, 2, 5), Vector3(0, 2, 0));
    // The frame builds the view matrix that ScreenOf reads.
    Api().Render();
    // Screen x grows linearly with world x at a fixed depth.
    const float perUnit = ScreenOf(Vector3(1, 2, -20), k_W, k_H).first - ScreenOf(Vector3(0, 2, -20), k_W, k_H).first;
    const float x = (0.5f * float(k_W) + c.beyondRightEdge) / perUnit;
    RenderDirectionalLight::SetGodRayPosition(c.behindCamera ? Vector3(0, 2, 30) : Vector3(x, 2, -20));

    const auto [off, on] = OffAndOn(LightingTarget);
    EXPECT_LE(LargestDifference(off, on), 1);
    EXPECT_EQ(on.At(2, 2).a, 255) << "the combine leaves every alpha at 1";

    Fill(HalfTarget0, 0.25f);
    Api().Render();
    const bool untouched = Target(HalfTarget0).At(k_W / 4, k_H / 4).r == 64;
    EXPECT_EQ(untouched, !c.chainRuns);
}

INSTANTIATE_TEST_SUITE_P(Rays, RaySavings,
                         ::testing::Values(RaysCase{"CentredOnTheEdge", 0.0f, false, true},
                                           RaysCase{"HalfASpriteBeyondTheEdge", 18.0f, false, true},
                                           RaysCase{"WhollyOffScreen", 25.0f, false, false},
                                           RaysCase{"FarOffScreen", 400.0f, false, false},
                                           RaysCase{"BehindTheCamera", 0.0f, true, false}),
                         [](const ::testing::TestParamInfo<RaysCase>& info) { return std::string(info.param.name); });

// Sky above the floor's far edge and a cube's contact shadow below it.
TEST_F(Savings, TheOcclusionMapIsTheSameWithPixelsWithoutGeometryLeftOut)
{
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(0, 0.5f, 0)));
    AddDirectional(Vector3(0, -1, -1));
    RenderDirectionalLight::SetSSAORadius(0.5f);
    LookFrom(Vector3(0, 1.5f, 12), Vector3(0, 0.5f, 0));
    RenderSavings::SetEnabled(false);
    Api().Render();
    const Image off = Target(OcclusionTarget);
    // What an earlier frame left must not show through where the sky is.
    Fill(ScratchTargetA, 0.0f);
    RenderSavings::SetEnabled(true);
    Api().Render();
    const Image on = Target(OcclusionTarget);
    SavePng(on, "savings-occlusion");
    EXPECT_EQ(on.At(k_W / 2, 1).r, 255) << "the sky is unoccluded";
    EXPECT_LE(LargestDifference(off, on), 1);
    RenderDirectionalLight::SetSSAORadius(1.5f);
}

// Coplanar cubes (the first drawn keeps the pixel), runs of equal and unequal
// materials, deformed cubes and a clipped materializing one after them. Every
// pass runs: the ones after the G-buffer bind other buffers and textures.
TEST_F(Savings, TheGBufferIsTheSameWithRepeatedUploadsLeftOut)
{
    const Vector3 red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
    AddFloor();
    const Matrix4 left = Matrix4::Translate(Vector3(-1.6f, 0.5f, 0));
    AddCube(left, red);
    AddCube(left, green, 0.5f);
    AddCube(Matrix4::Translate(Vector3(0, 0.5f, 0)), green, 0.5f);
    // Another model between cubes, then a cube with a half-grey diffuse map.
    const char* sphereModel = "resources\\models\\default\\Sphere.zrv";
    ASSERT_EQ(Api().ResourceAPI.RegisterModel(sphereModel, sphereModel), ResourceOk);
    const int sphereHandle = AddCube(Matrix4::Translate(Vector3(-1.6f, 0.5f, 2.0f)));
    Model(sphereHandle).SetModelName(sphereModel);
    for (Material3D* material : Model(sphereHandle).GetMaterialData())
        material->Diffuse = blue;
    const std::vector<uint32_t> grey(16, 0xFF808080u);
    const char* greyMap = "resources\\textures\\HalfGrey.DDS";
    ASSERT_EQ(Api().ResourceAPI.RegisterTexture(grey.data(), 4, 4, greyMap), ResourceOk);
    const int darker = AddCube(Matrix4::Translate(Vector3(1.6f, 0.5f, 0)), red);
    for (Material3D* material : Model(darker).GetMaterialData())
        material->DiffuseMap = greyMap;
    for (float x : {-1.6f, 0.0f, 1.6f})
        Model(AddCube(Matrix4::Translate(Vector3(x, 0.5f, -2.0f)), x > 0.0f ? green : blue)).SetDeformable(true);
    VertexManipulationData* deformers = RenderModel3D::GetDeformerArray();
    deformers[0] = {Vector3(0, 1.2f, -2.0f), 0.4f};
    const int clipped = AddCube(Matrix4::Translate(Vector3(0, 0.5f, 2.0f)), blue);
    Model(clipped).SetMaterializable(true);
    Model(clipped).SetMaterializerID(1);
    const int materializer = Api().ModelAPI.AddRenderable(rt_ModelMaterializer);
    auto& sphere =
        *static_cast<RenderModelMaterializer*>(Api().ModelAPI.GetRenderable(rt_ModelMaterializer, materializer));
    sphere.SetMaterializerID(1);
    sphere.SetPosition(Vector3(0.4f, 0.5f, 2.0f));
    sphere.SetRadius(0.6f);
    LookFrom(Vector3(0, 4, 7), Vector3(0, 0.5f, 0));

    RenderSavings::SetEnabled(false);
    Api().Render();
    const FloatImage off[4] = {TargetFloats(GBufferATarget), TargetFloats(GBufferBTarget), TargetFloats(GlowTarget),
                               SceneDepthValues()};
    RenderSavings::SetEnabled(true);
    Api().Render();
    Api().Render();
    const FloatImage on[4] = {TargetFloats(GBufferATarget), TargetFloats(GBufferBTarget), TargetFloats(GlowTarget),
                              SceneDepthValues()};
    SavePng(Target(GBufferATarget), "savings-gbuffer");
    deformers[0] = {Vector3(0, 0, 0), 0.0f};

    const char* names[4] = {"albedo", "normal", "glow", "depth"};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(on[i].values.size(), off[i].values.size()) << names[i];
        size_t differing = 0;
        for (size_t v = 0; v < on[i].values.size(); ++v)
            differing += on[i].values[v] != off[i].values[v];
        EXPECT_EQ(differing, 0u) << names[i];
    }
    // Where they tie the first cube drawn stays; the next ones take their own colours and maps.
    const auto colourAt = [&](const Vector3& world) {
        const auto [x, y] = ScreenOf(world, k_W, k_H);
        return on[0].At(unsigned(x), unsigned(y));
    };
    const Vector4 tied = colourAt(Vector3(-1.6f, 1.0f, 0.2f));
    EXPECT_GT(tied.x, 0.9f);
    EXPECT_LT(tied.y, 0.1f);
    EXPECT_GT(colourAt(Vector3(0, 1.0f, 0.2f)).y, 0.9f);
    EXPECT_NEAR(colourAt(Vector3(1.6f, 1.0f, 0.2f)).x, 0.5f, 0.05f);
    EXPECT_LT(colourAt(Vector3(1.6f, 1.0f, 0.2f)).y, 0.1f);
    EXPECT_GT(colourAt(Vector3(-1.6f, 1.0f, 2.0f)).z, 0.9f);
}
}
