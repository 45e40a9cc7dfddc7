#include "LightingFixture.h"

#include <cmath>

namespace RendererTest
{
using namespace ZRV_Engine;
using namespace ZRV_CORE;

class DirectionalLighting : public LightingFixture
{
};

// The cube turned 45 degrees about y, seen from (0, 0, 5): its left face has
// the normal (-0.7071, 0, 0.7071), its right face (0.7071, 0, 0.7071).
TEST_F(DirectionalLighting, TheFaceTowardsTheLightIsBrighterAndTheBackgroundStaysBlack)
{
    AddCube(Matrix4::RotateY(0.7853982f));
    AddDirectional(Vector3(1, 0, -1), 2.0f);
    Api().Render();
    const Image lit = Target(LightingTarget);
    SavePng(lit, "directional");
    const unsigned y = k_H / 2;
    const Rgba left = lit.At(k_W / 2 - 8, y);
    const Rgba right = lit.At(k_W / 2 + 8, y);
    EXPECT_GT(Luminance(left), 150.0f);
    EXPECT_LT(Luminance(right), 20.0f);
    const Rgba corner = lit.At(2, 2);
    EXPECT_EQ(corner.r + corner.g + corner.b + corner.a, 0);
}
}
