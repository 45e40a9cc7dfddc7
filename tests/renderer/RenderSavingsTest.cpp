// The renderer's savings leave every pass's target as it is without them,
// alpha included: spot lights limited to their cone, god rays whose source
// cannot reach the screen, SSAO over pixels with geometry only.
#include "LightingFixture.h"

#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/RenderContextManager.h"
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
}
