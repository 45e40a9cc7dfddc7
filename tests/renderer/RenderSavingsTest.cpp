// The renderer's savings leave every pass's target as it is without them,
// alpha included: spot lights limited to their cone, god rays whose source
// cannot reach the screen, SSAO over pixels with geometry only, G-buffer
// buffers written only when their contents change.
#include "LightingFixture.h"

#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderEmitter.h"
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
        RenderModel3D::GetDeformerArray()[0] = {};
        RenderDirectionalLight::SetGodRayPosition(Vector3(0, 0, 0));
        RenderDirectionalLight::SetGodRaySize(100.0f);
        RenderDirectionalLight::SetGodRayColor(Vector3(0, 0, 0));
        RenderDirectionalLight::SetGodRayDensity(2.5f);
        RenderDirectionalLight::SetGodRayDecay(0.8f);
        RenderDirectionalLight::SetGodRayWeight(0.6f);
        RenderDirectionalLight::SetGodRayExposure(0.4f);
        RenderDirectionalLight::SetGodRaySampleCount(100);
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
    Vector3 light = Vector3(0, 4, 0);
    Vector3 axis = Vector3(0, -1, 0);
    float range = 10.0f;
    float outer = 1.0f;
    // Moves the cube's faces out along their normals.
    float separation = 0.0f;
    // The strength of a deformer at the cube's centre that pushes its corners out.
    float deformer = 0.0f;
};

class SpotSavings : public Savings, public ::testing::WithParamInterface<SpotCase>
{
};

// A floor with a cube under a spot light (by default 4 above it; cone 1 rad, range 10).
TEST_P(SpotSavings, TheLightingTargetIsTheSameWithAndWithout)
{
    const SpotCase& c = GetParam();
    AddFloor();
    RenderModel3D& cube = Model(AddCube(Matrix4::Translate(Vector3(0.8f, 0.5f, 0))));
    cube.SetFaceSeperation(c.separation);
    if (c.deformer != 0.0f)
    {
        cube.SetDeformable(true);
        RenderModel3D::GetDeformerArray()[0] = {Vector3(0.8f, 0.5f, 0), c.deformer};
    }
    if (c.directional)
        AddDirectional(Vector3(0.3f, -1, -0.5f), 0.3f);
    AddSpot(c.light, c.axis, c.range, c.outer, 0.6f * c.outer, 2.0f, c.shadow);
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
                      SpotCase{"CameraBesideTheLight", true, true, Vector3(3.0f, 4.2f, 0.0f)},
                      // Below the floor's top, shining up at the cube's side.
                      SpotCase{"LightBelowTheFloor", true, true, Vector3(0, 6, 10), Vector3(-3, -0.5f, 0),
                               Vector3(1, 0.35f, 0)},
                      // Inside the cube's box, shining out of it onto the floor.
                      SpotCase{"LightInsideTheCube", true, true, Vector3(0, 6, 10), Vector3(0.8f, 0.5f, 0),
                               Vector3(-1, -0.6f, 0.3f)},
                      // A narrow light that reaches only the cube's face moved out towards it.
                      SpotCase{"OnlyTheMovedFaceInReach", true, false, Vector3(4, 2, 6), Vector3(3.5f, 0.5f, 0),
                               Vector3(-1, 0, 0), 2.0f, 0.4f, 0.6f},
                      // The same with the face pushed out by a deformer.
                      SpotCase{"OnlyTheDeformedFaceInReach", true, false, Vector3(4, 2, 6), Vector3(3.5f, 0.5f, 0),
                               Vector3(-1, 0, 0), 2.0f, 0.4f, 0.0f, 1.5f},
                      SpotCase{"FloorAndPoolPartlyOffScreen", true, true, Vector3(2.0f, 1.2f, 2.2f),
                               Vector3(1, 4, 0), Vector3(-0.3f, -1, -0.2f)}),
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

    Fill(HalfTarget2, 0.25f);
    Api().Render();
    const bool untouched = Target(HalfTarget2).At(k_W / 4, k_H / 4).r == 64;
    EXPECT_EQ(untouched, !c.chainRuns);
}

INSTANTIATE_TEST_SUITE_P(Rays, RaySavings,
                         ::testing::Values(RaysCase{"CentredOnTheEdge", 0.0f, false, true},
                                           RaysCase{"HalfASpriteBeyondTheEdge", 18.0f, false, true},
                                           RaysCase{"WhollyOffScreen", 25.0f, false, false},
                                           RaysCase{"FarOffScreen", 400.0f, false, false},
                                           RaysCase{"BehindTheCamera", 0.0f, true, false}),
                         [](const ::testing::TestParamInfo<RaysCase>& info) { return std::string(info.param.name); });

struct BoundedRaysCase
{
    const char* name;
    // The source's pixel on the 160 x 120 screen.
    float x;
    float y;
    float size;
    float density;
    float decay;
    float weight;
    float exposure;
    unsigned samples;
    Vector3 color;
};

class BoundedRays : public Savings, public ::testing::WithParamInterface<BoundedRaysCase>
{
};

// Sky only, so that the whole sprite shines; the rays are drawn with and
// without the march and the blurs limited to what can reach the frame.
TEST_P(BoundedRays, TheLightingTargetIsTheSameWithTheChainLimited)
{
    const BoundedRaysCase& c = GetParam();
    AddGodRaySprite();
    OnlyPasses({pn_GBufferProcess, pn_SSAOProcess, pn_DefferedLightingProcess});
    AddDirectional(Vector3(0, -1, -1));
    RenderDirectionalLight::SetGodRaySize(c.size);
    RenderDirectionalLight::SetGodRayDensity(c.density);
    RenderDirectionalLight::SetGodRayDecay(c.decay);
    RenderDirectionalLight::SetGodRayWeight(c.weight);
    RenderDirectionalLight::SetGodRayExposure(c.exposure);
    RenderDirectionalLight::SetGodRaySampleCount(c.samples);
    RenderDirectionalLight::SetGodRayColor(c.color);
    LookFrom(Vector3(0, 2, 5), Vector3(0, 2, 0));
    Api().Render();
    const auto centre = ScreenOf(Vector3(0, 2, -20), k_W, k_H);
    const float perUnit = ScreenOf(Vector3(1, 2, -20), k_W, k_H).first - centre.first;
    RenderDirectionalLight::SetGodRayPosition(
        Vector3((c.x - centre.first) / perUnit, 2.0f - (c.y - centre.second) / perUnit, -20.0f));

    const auto [off, on] = OffAndOn(LightingTarget);
    SavePng(off, std::string("savings-rays-off-") + c.name);
    SavePng(on, std::string("savings-rays-on-") + c.name);
    EXPECT_GT(off.CountLit(8), 40u) << "the rays light the sky";
    EXPECT_LE(LargestDifference(off, on), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rays, BoundedRays,
    ::testing::Values(
        BoundedRaysCase{"Defaults", 80, 60, 16, 2.5f, 0.8f, 0.6f, 0.4f, 100, Vector3(1, 0.85f, 0.6f)},
        BoundedRaysCase{"OffCentre", 50, 35, 10, 2.5f, 0.8f, 0.6f, 0.4f, 100, Vector3(1, 1, 1)},
        // Every sample weighs the same: a sample too many or too few shows at every pixel.
        BoundedRaysCase{"EvenWeights", 70, 50, 12, 2.5f, 1.0f, 0.03f, 1.0f, 100, Vector3(1, 1, 1)},
        BoundedRaysCase{"EvenWeightsShortMarch", 70, 50, 12, 0.7f, 1.0f, 0.1f, 1.0f, 37, Vector3(1, 1, 1)},
        BoundedRaysCase{"EvenWeightsFewSamples", 90, 65, 20, 1.3f, 1.0f, 0.2f, 1.0f, 7, Vector3(1, 1, 1)},
        BoundedRaysCase{"SlowDecay", 100, 70, 8, 2.5f, 0.96f, 0.1f, 0.5f, 100, Vector3(1, 1, 1)},
        BoundedRaysCase{"FastDecay", 60, 60, 30, 2.5f, 0.5f, 1.0f, 1.0f, 100, Vector3(1, 1, 1)},
        // Rays that fade within a few pixels: the rectangle is far smaller than the screen.
        BoundedRaysCase{"SmallSpriteFastDecay", 80, 60, 4, 2.5f, 0.5f, 1.0f, 1.0f, 100, Vector3(1, 1, 1)},
        BoundedRaysCase{"SmallSpriteFastDecayOffCentre", 37, 81, 3, 2.5f, 0.45f, 1.0f, 1.0f, 100, Vector3(1, 1, 1)},
        BoundedRaysCase{"ShortDensity", 80, 60, 16, 0.5f, 0.8f, 0.6f, 0.4f, 100, Vector3(1, 1, 1)},
        BoundedRaysCase{"NegativeDensity", 80, 60, 16, -1.5f, 0.95f, 0.05f, 1.0f, 60, Vector3(1, 1, 1)},
        BoundedRaysCase{"TinySprite", 75, 55, 1.5f, 2.5f, 1.0f, 0.3f, 1.0f, 100, Vector3(1, 1, 1)},
        BoundedRaysCase{"HugeSprite", 80, 60, 400, 2.5f, 0.8f, 0.6f, 0.4f, 100, Vector3(1, 1, 1)},
        // The square meets the left edge; the clamped filter repeats it beyond.
        BoundedRaysCase{"AtTheLeftEdge", 4, 60, 16, 2.5f, 0.98f, 0.03f, 1.0f, 100, Vector3(1, 1, 1)},
        BoundedRaysCase{"NearTheBottomRightCorner", 150, 112, 12, 2.5f, 0.8f, 0.6f, 0.4f, 100, Vector3(1, 1, 1)},
        BoundedRaysCase{"JustOffTheTopEdge", 80, -5, 16, 2.5f, 0.9f, 0.2f, 1.0f, 100, Vector3(1, 1, 1)},
        // Brighter than white, the copy up to full size must round as before.
        BoundedRaysCase{"BrightColour", 80, 60, 16, 2.5f, 0.8f, 0.6f, 0.4f, 100, Vector3(3, 1.5f, 0.5f)}),
    [](const ::testing::TestParamInfo<BoundedRaysCase>& info) { return std::string(info.param.name); });

// The source just in front of the camera lands at the screen's centre.
TEST_F(Savings, RaysFromASourceJustInFrontOfTheCameraAreTheSame)
{
    AddGodRaySprite();
    OnlyPasses({pn_GBufferProcess, pn_SSAOProcess, pn_DefferedLightingProcess});
    AddDirectional(Vector3(0, -1, -1));
    LookFrom(Vector3(0, 2, 5), Vector3(0.3f, 2.2f, 0));
    RenderDirectionalLight::SetGodRayPosition(Vector3(0.0f, 2.0f, 4.8f));
    const auto [off, on] = OffAndOn(LightingTarget);
    EXPECT_GT(off.CountLit(8), 40u);
    EXPECT_LE(LargestDifference(off, on), 1);
}

// A dim and a bright emissive cube on a lit floor: the halo and the sharp glow
// are added in one draw from the half-size blur.
TEST_F(Savings, TheSceneIsTheSameWithTheGlowAddedAtOnce)
{
    const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white.data(), 4, 4, "savings-glow-map"), ResourceOk);
    AddFloor();
    AddDirectional(Vector3(0.3f, -1, -0.5f), 0.5f);
    const Vector3 emissive[2] = {Vector3(0.3f, 0.2f, 0.05f), Vector3(1.0f, 0.6f, 0.2f)};
    for (int i = 0; i < 2; ++i)
    {
        const int cube = AddCube(Matrix4::Translate(Vector3(-1.2f + 2.4f * float(i), 0.5f, 0)), Vector3(0.2f, 0.2f, 0.2f));
        Material3D& material = *Model(cube).GetMaterialData()[0];
        material.EmissiveMap = "savings-glow-map";
        material.Emissive = emissive[i];
        material.EmissiveIntensity = 1.0f;
    }
    LookFrom(Vector3(0, 3, 6), Vector3(0, 0.5f, 0));
    RenderSavings::SetEnabled(false);
    Api().UtilityAPI.SetGlowEnable(false);
    Api().Render();
    const Image unlit = Target(SceneTarget);
    Api().UtilityAPI.SetGlowEnable(true);
    const auto [off, on] = OffAndOn(SceneTarget);
    SavePng(on, "savings-glow");
    EXPECT_GT(LargestDifference(unlit, off), 40) << "the cubes glow";
    EXPECT_LE(LargestDifference(off, on), 1);
}

// Nothing emissive: the glow's blur is left out and the scene stays the lighting.
TEST_F(Savings, WithNothingEmissiveTheGlowIsLeftOutAndTheSceneIsTheSame)
{
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(0, 0.5f, 0)));
    AddDirectional(Vector3(0.3f, -1, -0.5f));
    LookFrom(Vector3(0, 3, 6), Vector3(0, 0.5f, 0));
    const auto [off, on] = OffAndOn(SceneTarget);
    EXPECT_EQ(LargestDifference(off, on), 0);
    Fill(HalfTarget0, 0.25f);
    Api().Render();
    EXPECT_EQ(Target(HalfTarget0).At(k_W / 4, k_H / 4).r, 64) << "no blur ran";
}

// An emissive particle is the only thing that glows: the glow still runs.
TEST_F(Savings, AnEmissiveParticleAloneStillGlows)
{
    const unsigned char white[4] = {255, 255, 255, 255};
    ASSERT_EQ(Api().ResourceAPI.RegisterTexture(white, 1, 1, "savings-spark"), ResourceOk);
    RenderDataManager& data = *RenderSystem::GetRenderDataManager();
    RenderEmitter& emitter = *static_cast<RenderEmitter*>(data.GetRenderable(rt_Emitter, data.AddRenderable(rt_Emitter)));
    ParticleBluePrint blueprint;
    blueprint.Life = {0, 100.0f, 100.0f};
    blueprint.Color = {{0, Vector3(1, 0.5f, 0), {}}, {0, Vector3(1, 0.5f, 0), {}}, true, nullptr};
    blueprint.Scale = {{0, Vector3(1, 1, 1), {}}, {0, Vector3(1, 1, 1), {}}, true, nullptr};
    emitter.SetParticleBluePrint(blueprint);
    emitter.SetEmissionRate(1000.0f);
    emitter.SetParticleCount(1);
    emitter.SetMaterial2D({"savings-spark", 1.0f});
    emitter.SetEmitterRenderType(2);
    emitter.SetEmitterMeshtype(1);
    emitter.SetEmitterBlendType(2);
    emitter.SetWorldMatrix(Matrix4::Translate(Vector3(0, 1, 0)));
    emitter.EmitParticles(1);
    emitter.Update(0.0f);
    AddFloor();
    AddDirectional(Vector3(0.3f, -1, -0.5f), 0.3f);
    LookFrom(Vector3(0, 3, 6), Vector3(0, 1, 0));
    RenderSavings::SetEnabled(false);
    Api().UtilityAPI.SetGlowEnable(false);
    Api().Render();
    const Image unlit = Target(SceneTarget);
    Api().UtilityAPI.SetGlowEnable(true);
    const auto [off, on] = OffAndOn(SceneTarget);
    EXPECT_GT(LargestDifference(unlit, off), 40) << "the particle glows";
    EXPECT_LE(LargestDifference(off, on), 1);
}

// Without the G-buffer pass the glow map keeps what it held, which still glows.
TEST_F(Savings, AGlowMapNoPassClearedStillGlows)
{
    AddDirectional(Vector3(0.3f, -1, -0.5f));
    OnlyPasses({pn_GlowProcess});
    Fill(LightingTarget, 0.0f);
    Fill(GlowTarget, 0.5f);
    RenderSavings::SetEnabled(false);
    Api().Render();
    const Image off = Target(SceneTarget);
    Fill(LightingTarget, 0.0f);
    Fill(GlowTarget, 0.5f);
    RenderSavings::SetEnabled(true);
    Api().Render();
    const Image on = Target(SceneTarget);
    EXPECT_GT(off.At(k_W / 2, k_H / 2).r, 40);
    EXPECT_LE(LargestDifference(off, on), 1);
}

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

namespace RendererTest
{
struct OcclusionCase
{
    const char* name;
    unsigned kernelSize;
    float radius;
    Vector3 eye;
};

class OcclusionSavings : public Savings, public ::testing::WithParamInterface<OcclusionCase>
{
};

// Two cubes on the floor, one against the screen's left edge so the blur
// reaches across it; every kernel size and view gives the map it gives without
// the savings.
TEST_P(OcclusionSavings, TheOcclusionMapIsTheSame)
{
    const OcclusionCase& c = GetParam();
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(0, 0.5f, 0)));
    AddCube(Matrix4::Translate(Vector3(-3.2f, 0.5f, 1.0f)));
    AddDirectional(Vector3(0, -1, -1));
    RenderDirectionalLight::SetSSAOKernelSize(c.kernelSize);
    RenderDirectionalLight::SetSSAORadius(c.radius);
    LookFrom(c.eye, Vector3(0, 0.5f, 0));
    const auto [off, on] = OffAndOn(OcclusionTarget);
    SavePng(on, std::string("savings-occlusion-") + c.name);
    unsigned occluded = 0;
    for (unsigned y = 0; y < k_H; ++y)
        for (unsigned x = 0; x < k_W; ++x)
            occluded += off.At(x, y).r < 200 ? 1u : 0u;
    EXPECT_GT(occluded, 100u) << "the map holds occlusion to compare";
    EXPECT_LE(LargestDifference(off, on), 1);
    RenderDirectionalLight::SetSSAORadius(1.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, OcclusionSavings,
    ::testing::Values(OcclusionCase{"TheGamesSixteen", 16, 0.5f, Vector3(0, 1.5f, 6)},
                      OcclusionCase{"SixtyFour", 64, 0.5f, Vector3(0, 1.5f, 6)},
                      OcclusionCase{"AnOddCount", 7, 0.5f, Vector3(0, 1.5f, 6)},
                      OcclusionCase{"AllOfThem", 128, 0.8f, Vector3(0, 1.5f, 6)},
                      // Samples reach off screen and behind the near plane.
                      OcclusionCase{"CloseWithAWideRadius", 16, 3.0f, Vector3(0.3f, 1.2f, 1.2f)}),
    [](const ::testing::TestParamInfo<OcclusionCase>& info) { return std::string(info.param.name); });
}
