#include "LightingFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderSkyBoxModel.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderManager.h"

#include <cmath>
#include <cstring>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class Lighting : public LightingFixture
{
protected:
    ID3D11DeviceContext* Context() { return RenderSystem::GetRenderContextManager()->GetRenderContext(); }
    template <class Layout>
    static Layout Read(ShaderBufferNameEnum buffer)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Vireo::D3D11::ReadBuffer(RenderSystem::GetShaderManager()->GetBuffer(buffer), bytes));
        Layout layout{};
        if (bytes.size() >= sizeof(Layout))
            std::memcpy(&layout, bytes.data(), sizeof(Layout));
        return layout;
    }
    // Looking straight down at the floor from 10 above it: one floor unit is
    // 2.41421 / 10 x 60 = 14.49 pixels (45-degree view, 120 rows).
    void LookDown() { LookFrom(Vector3(0, 10, 0), Vector3(0, 0, 0), Vector3(0, 0, -1)); }
    static constexpr float k_PixelsPerUnit = 2.4142136f / 10.0f * 60.0f;
    // Lit columns of the middle row, as distances from the centre.
    static std::pair<float, float> LitExtent(const Image& image, int threshold = 0)
    {
        float left = 1e9f, right = -1e9f;
        const unsigned y = k_H / 2;
        for (unsigned x = 0; x < image.width; ++x)
            if (Luminance(image.At(x, y)) > float(threshold))
            {
                left = std::min(left, float(x) + 0.5f - k_W / 2.0f);
                right = std::max(right, float(x) + 0.5f - k_W / 2.0f);
            }
        return {left, right};
    }
    Rgba LitAt(const Image& image, const Vector3& world)
    {
        const auto [x, y] = ScreenOf(world, k_W, k_H);
        return image.At(unsigned(x), unsigned(y));
    }
};

// The cube turned 45 degrees about y, seen from (0, 0, 5): its left face has
// the normal (-0.7071, 0, 0.7071), its right face (0.7071, 0, 0.7071).
TEST_F(Lighting, TheFaceTowardsTheDirectionalLightIsBrighterAndTheBackgroundStaysBlack)
{
    AddCube(Matrix4::RotateY(0.7853982f));
    AddDirectional(Vector3(1, 0, -1), 2.0f);
    Api().Render();
    const Image lit = Target(LightingTarget);
    SavePng(lit, "directional");
    const Rgba left = lit.At(k_W / 2 - 8, k_H / 2);
    const Rgba right = lit.At(k_W / 2 + 8, k_H / 2);
    EXPECT_GT(Luminance(left), 150.0f);
    EXPECT_LT(Luminance(right), 20.0f);
    const Rgba corner = lit.At(2, 2);
    EXPECT_EQ(corner.r + corner.g + corner.b + corner.a, 0);
}

TEST_F(Lighting, LightingOffLeavesTheTargetTransparentBlackWithNoDraw)
{
    AddCube(Matrix4());
    AddDirectional(Vector3(0, 0, -1));
    AddPoint(rt_PointLight, Vector3(0, 0, 2), 5.0f, 1.0f);
    Api().UtilityAPI.SetLightingEnable(false);
    Api().UtilityAPI.SetGodRayEnable(true);
    OnlyPasses({pn_GBufferProcess});
    Api().Render();
    OnlyPasses({pn_DefferedLightingProcess});
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, 0u);
    const Image lit = Target(LightingTarget);
    EXPECT_EQ(lit.CountLit(0), 0u);
    for (size_t i = 3; i < lit.pixels.size(); i += 4)
        ASSERT_EQ(lit.pixels[i], 0);
}

TEST_F(Lighting, WithoutADirectionalLightNeitherAmbientNorFogIsWritten)
{
    AddCube(Matrix4());
    AddPoint(rt_PointLight, Vector3(0, 0, 2), 5.0f, 1.0f);
    const AmbientBufferLayout marker = {Vector3(7, 7, 7), 7, Vector3(7, 7, 7), 7};
    FogBufferLayout fogMarker{};
    fogMarker.FogColor = Vector3(9, 9, 9);
    RenderSystem::GetShaderManager()->WriteBuffer(Context(), AmbientBuffer, &marker, sizeof marker);
    RenderSystem::GetShaderManager()->WriteBuffer(Context(), FogBuffer, &fogMarker, sizeof fogMarker);
    Api().Render();
    EXPECT_EQ(Read<AmbientBufferLayout>(AmbientBuffer).AmbientUp.x, 7.0f);
    EXPECT_EQ(Read<FogBufferLayout>(FogBuffer).FogColor.x, 9.0f);
}

// A point light 1 above the floor with range 3 reaches the floor within
// sqrt(3^2 - 1^2) = 2.828 of its foot: 40.98 pixels. A directional light of
// strength 0 makes the SSAO pass run (and bind its own buffers), and there is
// no sky box, so nothing else sets the depth parameters for the light.
TEST_F(Lighting, APointLightLightsADiscOfTheExpectedRadiusOnTheFloor)
{
    AddFloor();
    AddDirectional(Vector3(0, -1, 0), 0.0f);
    AddPoint(rt_PointLight, Vector3(0, 1, 0), 3.0f, 1000.0f);
    LookDown();
    Api().Render();
    const Image lit = Target(LightingTarget);
    SavePng(lit, "point-disc");
    const float expected = std::sqrt(8.0f) * k_PixelsPerUnit;
    const auto [left, right] = LitExtent(lit);
    EXPECT_NEAR(-left, expected, 2.0f);
    EXPECT_NEAR(right, expected, 2.0f);
    EXPECT_GT(Luminance(lit.At(k_W / 2, k_H / 2)), 200.0f);
}

// Straight under a point light 1 above the floor with range 2 (x = 0.5):
// fade (1 - x^2)^2 = 0.5625; Lambert 1 (albedo 1, facing the light) plus the
// roughest lobe (shininess 2^(11 (1 - 1) + 1) = 2: (2 + 8) / 8 pi x 0.04 x pi = 0.05);
// strength 0.4: 0.5625 x 1.05 x 0.4 x 255 = 60.2.
TEST_F(Lighting, APointLightUnderItsPositionGivesTheHandCalculatedValue)
{
    AddFloor();
    AddPoint(rt_PointLight, Vector3(0, 1, 0), 2.0f, 0.4f);
    LookDown();
    Api().Render();
    const Rgba c = Target(LightingTarget).At(k_W / 2, k_H / 2);
    EXPECT_NEAR(c.r, 60.2, 2.5);
    EXPECT_NEAR(c.g, 60.2, 2.5);
    EXPECT_NEAR(c.b, 60.2, 2.5);
}

TEST_F(Lighting, ALightWithNoRangeIsSkipped)
{
    AddFloor();
    AddPoint(rt_PointLight, Vector3(0, 1, 0), 0.0f, 1000.0f);
    AddPoint(rt_PointEdgeLight, Vector3(0, 1, 0), -2.0f, 1000.0f);
    AddSpot(Vector3(0, 3, 0), Vector3(0, -1, 0), 0.0f, 1.0f, 0.5f, 1000.0f, false);
    LookDown();
    OnlyPasses({pn_GBufferProcess});
    Api().Render();
    OnlyPasses({pn_DefferedLightingProcess});
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, 0u);
    EXPECT_EQ(Target(LightingTarget).CountLit(0), 0u);
}

TEST_F(Lighting, ALightVolumeOutsideTheFrustumDrawsNothingNotEvenItsDebugShape)
{
    AddFloor();
    AddPoint(rt_PointLight, Vector3(0, 1, 40), 3.0f, 1.0f); // behind the camera
    AddSpot(Vector3(0, 1, 40), Vector3(0, -1, 0), 3.0f, 1.0f, 0.5f, 1.0f, false);
    Api().DebugRenderAPI.SetDebugRenderMode(DebugRenderMode(2));
    OnlyPasses({pn_GBufferProcess});
    Api().Render();
    OnlyPasses({pn_DefferedLightingProcess});
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, 0u);
    EXPECT_EQ(RenderSystem::GetDebugRenderManager()->GetVertexCount(DebugSpaceWorld), 0u);

    // Moved into view, each light draws once and queues its shape.
    AddPoint(rt_PointLight, Vector3(0, 1, 0), 3.0f, 1.0f);
    Vireo::D3D11::ResetCallCounters(Context());
    Api().Render();
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(Context()).draws, 1u);
    EXPECT_GT(RenderSystem::GetDebugRenderManager()->GetVertexCount(DebugSpaceWorld), 0u);
    Api().DebugRenderAPI.SetDebugRenderMode(DebugRenderMode(0));
}

// A spot 4 above the floor pointing down, full angles 60 (outer) and 30
// (inner) degrees: full light within 4 tan 15 = 1.07 (15.5 px) of its foot,
// none past 4 tan 30 = 2.31 (33.5 px).
TEST_F(Lighting, ASpotLightsInsideItsConeNotOutsideAndSmoothlyBetween)
{
    AddFloor();
    const float outer = 1.0471976f, inner = 0.5235988f;
    AddSpot(Vector3(0, 4, 0), Vector3(0, -1, 0), 10.0f, outer, inner, 1.0f, false);
    LookDown();
    Api().Render();
    const Image lit = Target(LightingTarget);
    SavePng(lit, "spot-cone");
    const unsigned y = k_H / 2;
    const float inside = Luminance(lit.At(k_W / 2 + 8, y));
    EXPECT_GT(inside, 100.0f);
    EXPECT_EQ(Luminance(lit.At(k_W / 2 + 36, y)), 0.0f);
    EXPECT_EQ(Luminance(lit.At(k_W / 2 - 36, y)), 0.0f);
    // Between the two cones the light falls off without steps.
    float previous = Luminance(lit.At(k_W / 2 + 16, y));
    unsigned between = 0;
    for (unsigned x = k_W / 2 + 17; x < k_W / 2 + 33; ++x)
    {
        const float l = Luminance(lit.At(x, y));
        EXPECT_LE(l, previous + 1.0f) << x;
        EXPECT_LE(previous - l, inside * 0.25f) << x;
        between += l > 2.0f && l < inside - 2.0f;
        previous = l;
    }
    EXPECT_GT(between, 8u);
}

TEST_F(Lighting, AnOuterAngleOfHalfPiSendsTheCosineOfAQuarterPi)
{
    AddFloor();
    AddSpot(Vector3(0, 4, 0), Vector3(0, -1, 0), 10.0f, 1.5707963f, 0.0f, 1.0f, false);
    LookDown();
    Api().Render();
    const SpotLightBufferLayout sent = Read<SpotLightBufferLayout>(SpotLightBuffer);
    EXPECT_NEAR(sent.CosHalfOuter, 0.70710678f, 1e-5f);
    EXPECT_NEAR(sent.CosHalfInner, 1.0f, 1e-6f);
    EXPECT_NEAR(sent.InvRange, 0.1f, 1e-6f);
    EXPECT_EQ(sent.Strength.x, 1.0f);
    EXPECT_EQ(sent.Strength.w, 1.0f);
}

// A cube between a spot 6 above the floor and the floor's centre: the centre
// lies in its shadow, while (3, 0, 0) beside it is lit.
TEST_F(Lighting, AShadowCastingSpotLeavesTheShadowDarkAndIsLitAgainWithoutCasting)
{
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(0, 2, 0)));
    const int spot = AddSpot(Vector3(0, 6, 0), Vector3(0, -1, 0), 12.0f, 1.5707963f, 1.2f, 1.0f, true);
    LookFrom(Vector3(0, 8, 8), Vector3(0, 0, 0));
    Api().Render();
    const Image shadowed = Target(LightingTarget);
    SavePng(shadowed, "shadow");
    const float shadow = Luminance(LitAt(shadowed, Vector3(0, 0, 0)));
    const float beside = Luminance(LitAt(shadowed, Vector3(3, 0, 0)));
    EXPECT_GT(beside, 40.0f);
    EXPECT_LE(shadow * 4.0f, beside);

    Spot(spot).SetShadowCaster(false);
    Api().Render();
    const Image open = Target(LightingTarget);
    EXPECT_GT(Luminance(LitAt(open, Vector3(0, 0, 0))), beside);
}

// A spot 6 above the floor with a cone of half angle 0.3 reaches the floor
// within 6 tan 0.3 = 1.86 of its centre, where a cube shades the centre.
// Outside the cone a shadowed spot must leave the target exactly as an
// unshadowed one does, with or without a directional light drawn before it
// (which first makes every surface opaque); inside, only the shadow differs.
TEST_F(Lighting, OutsideItsConeAShadowedSpotLeavesTheTargetAsAnUnshadowedOne)
{
    AddFloor();
    AddCube(Matrix4::Translate(Vector3(0, 2, 0)));
    const int spot = AddSpot(Vector3(0, 6, 0), Vector3(0, -1, 0), 12.0f, 0.6f, 0.4f, 1.0f, true);
    LookFrom(Vector3(0, 8, 8), Vector3(0, 0, 0));
    for (const bool directional : {false, true})
    {
        SCOPED_TRACE(directional ? "after a directional light" : "alone");
        if (directional)
            AddDirectional(Vector3(0, -1, 0), 0.3f);
        Spot(spot).SetShadowCaster(true);
        Api().Render();
        const Image shadowed = Target(LightingTarget);
        Spot(spot).SetShadowCaster(false);
        Api().Render();
        const Image open = Target(LightingTarget);

        int compared = 0;
        for (float x = -6.0f; x <= 6.0f; x += 0.5f)
            for (float z = -6.0f; z <= 6.0f; z += 0.5f)
            {
                if (x * x + z * z < 2.5f * 2.5f)
                    continue;
                const auto [px, py] = ScreenOf(Vector3(x, 0, z), k_W, k_H);
                if (px < 0.0f || py < 0.0f || px >= float(k_W) || py >= float(k_H))
                    continue;
                const Rgba a = shadowed.At(unsigned(px), unsigned(py));
                const Rgba b = open.At(unsigned(px), unsigned(py));
                EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
                    << "floor (" << x << ", " << z << "): " << a.r << " " << a.g << " " << a.b << " " << a.a
                    << " against " << b.r << " " << b.g << " " << b.b << " " << b.a;
                EXPECT_EQ(a.a, 255) << "the volume marks the floor it covers";
                ++compared;
            }
        EXPECT_GT(compared, 100);

        // Lit beside the cube's shadow as without casting; the centre is shaded.
        const Rgba litShadowed = LitAt(shadowed, Vector3(1, 0, 1));
        const Rgba litOpen = LitAt(open, Vector3(1, 0, 1));
        EXPECT_NEAR(litShadowed.r, litOpen.r, 1);
        EXPECT_GT(Luminance(litOpen), Luminance(LitAt(open, Vector3(4, 0, 0))) + 20.0f);
        EXPECT_LT(Luminance(LitAt(shadowed, Vector3(0, 0, 0))) + 20.0f, Luminance(LitAt(open, Vector3(0, 0, 0))));
    }
}

// The unshadowed spot comes later in the registry but is drawn first: the
// buffer is left holding the caster's values.
TEST_F(Lighting, CastersAreDrawnAfterTheUnshadowedSpots)
{
    AddFloor();
    AddSpot(Vector3(2, 6, 0), Vector3(0, -1, 0), 12.0f, 1.0f, 0.5f, 1.0f, true);
    AddSpot(Vector3(-2, 6, 0), Vector3(0, -1, 0), 12.0f, 1.0f, 0.5f, 1.0f, false);
    LookFrom(Vector3(0, 8, 8), Vector3(0, 0, 0));
    Api().Render();
    const SpotLightBufferLayout last = Read<SpotLightBufferLayout>(SpotLightBuffer);
    const Vector3 casterInView = RenderSystem::GetCamera()->GetViewMatrix() * Vector3(2, 6, 0);
    EXPECT_NEAR(last.Position.x, casterInView.x, 1e-4f);
    EXPECT_NEAR(last.Position.y, casterInView.y, 1e-4f);
    EXPECT_NEAR(last.Position.z, casterInView.z, 1e-4f);
    EXPECT_NE(last.ShadowMatrix, Matrix4());
}

// An equirectangular sky, red in its upper half and blue in its lower: the
// floor's up-facing normals gather the upper colour.
TEST_F(Lighting, ATwoColourSkyLightsUpFacingNormalsWithTheUpperColour)
{
    const uint32_t red = 0xFF0000FFu, blue = 0xFFFF0000u; // bytes R, G, B, A
    const uint32_t pixels[8] = {red, red, red, red, blue, blue, blue, blue};
    ASSERT_EQ(Api().ResourceAPI.RegisterTexture(pixels, 4, 2, "sky"), ResourceOk);
    const int handle = Api().ModelAPI.AddRenderable(rt_SkyBox);
    static_cast<RenderSkyBoxModel*>(Api().ModelAPI.GetRenderable(rt_SkyBox, handle))->SetTextureName("sky");
    AddFloor();
    // The top of the view looks just above the horizon.
    LookFrom(Vector3(0, 3, 8), Vector3(0, 0, 0));
    Api().UtilityAPI.SetSSAOEnable(false);
    Api().Render();
    const Image lit = Target(LightingTarget);
    SavePng(lit, "sky-light");
    const Rgba floor = lit.At(k_W / 2, k_H / 2);
    EXPECT_GT(floor.r, 120);
    EXPECT_LT(floor.b * 3, floor.r);
    EXPECT_EQ(Luminance(lit.At(k_W / 2, 1)), 0.0f) << "the background above the floor";
}
}
