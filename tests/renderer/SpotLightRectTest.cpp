// The spot light's screen rectangle holds every pixel its cone can light on a
// drawn surface, checked against points sampled in the cone, and shrinks to
// the lit part of the surfaces' boxes, checked against hand-worked sizes.
#include "ZRV_Engine/SpotLightRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace RendererTest
{
using ZRV_CORE::SpotLightRect;
using ZRV_Math::AABB;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;

namespace
{
constexpr float k_W = 320.0f;
constexpr float k_H = 180.0f;
constexpr float k_Pi = 3.14159265f;

Matrix4 ViewProjection(const Vector3& eye, const Vector3& target, float fovY = 1.0f, float aspect = k_W / k_H)
{
    Vector3 direction = target - eye;
    direction /= direction.Length();
    // The look-at takes an up at right angles to the direction.
    Vector3 side = direction.Cross(std::fabs(direction.y) > 0.99f ? Vector3(0, 0, -1) : Vector3(0, 1, 0));
    side /= side.Length();
    const Vector3 up = side.Cross(direction);
    return Matrix4::PerspectiveFovRH(fovY, aspect, 0.1f, 1000.0f) * Matrix4::LookAtRH(eye, direction, up);
}

SpotLightRect::Cone MakeCone(const Vector3& position, const Vector3& axis, float fullAngle, float range)
{
    SpotLightRect::Cone cone;
    cone.Position = position;
    cone.Axis = axis;
    cone.CosHalfOuter = std::cos(0.5f * fullAngle);
    cone.Range = range;
    return cone;
}

bool Overlap(const D3D11_RECT& a, const D3D11_RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool InAny(const std::vector<D3D11_RECT>& rects, float x, float y)
{
    for (const D3D11_RECT& r : rects)
        if (x >= float(r.left) && x < float(r.right) && y >= float(r.top) && y < float(r.bottom))
            return true;
    return false;
}

AABB Box(const Vector3& lo, const Vector3& hi)
{
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

}

// Twenty-five 1 x 2 x 1 boxes standing on the floor, 3 apart, and the floor.
std::vector<AABB> Grid()
{
    std::vector<AABB> boxes = {Box(Vector3(-30, -0.5f, -30), Vector3(30, 0, 30))};
    for (int i = 0; i < 25; ++i)
    {
        const Vector3 base(-6.0f + 3.0f * float(i % 5), 0.0f, -6.0f + 3.0f * float(i / 5));
        boxes.push_back(Box(base - Vector3(0.5f, 0, 0.5f), base + Vector3(0.5f, 2, 0.5f)));
    }
    return boxes;
}

struct ConeCase
{
    const char* name;
    Vector3 eye;
    Vector3 target;
    Vector3 light;
    Vector3 axis;
    float fullAngle;
    float range;
    // Empty: no surface bounds are given.
    std::vector<AABB> surfaces;
};

class SpotLightRectContains : public ::testing::TestWithParam<ConeCase>
{
};

// Points lit by the cone on a surface box, in view, land inside the rectangle.
TEST_P(SpotLightRectContains, EveryLitPointOnScreen)
{
    const ConeCase& c = GetParam();
    const Matrix4 vp = ViewProjection(c.eye, c.target);
    const SpotLightRect::Cone cone = MakeCone(c.light, c.axis, c.fullAngle, c.range);
    std::vector<D3D11_RECT> rects;
    ASSERT_TRUE(SpotLightRect::Compute(cone, vp, k_W, k_H, c.surfaces.empty() ? nullptr : &c.surfaces, rects));
    ASSERT_LE(rects.size(), SpotLightRect::k_MaxRects);
    // A pixel in two rectangles would be lit twice.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << i << " and " << j;

    const Vector3 axis = c.axis / c.axis.Length();
    const Vector3 reach(c.range, c.range, c.range);
    std::vector<AABB> regions = c.surfaces;
    if (regions.empty())
        regions.push_back(AABB(c.light, reach));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int onScreen = 0;
    for (const AABB& region : regions)
    {
        // Uniform in the part of the box within the range's cube, kept where the shader lights.
        const Vector3 lo(std::max(region.Origin.x - region.HalfExtents.x, c.light.x - c.range),
                         std::max(region.Origin.y - region.HalfExtents.y, c.light.y - c.range),
                         std::max(region.Origin.z - region.HalfExtents.z, c.light.z - c.range));
        const Vector3 hi(std::min(region.Origin.x + region.HalfExtents.x, c.light.x + c.range),
                         std::min(region.Origin.y + region.HalfExtents.y, c.light.y + c.range),
                         std::min(region.Origin.z + region.HalfExtents.z, c.light.z + c.range));
        for (int i = 0; i < 100000; ++i)
        {
            const Vector3 t(unit(random), unit(random), unit(random));
            const Vector3 p = (lo + hi) * 0.5f + (hi - lo) * 0.5f * t;
            const float distance = (p - c.light).Length();
            if (distance >= c.range || (p - c.light).Dot(axis) / distance <= cone.CosHalfOuter)
                continue;
            const Vector4 clip = vp * Vector4(p.x, p.y, p.z, 1.0f);
            if (clip.z < 0.0f || clip.z > clip.w || std::fabs(clip.x) > clip.w || std::fabs(clip.y) > clip.w)
                continue;
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * k_W;
            const float y = (0.5f - clip.y / clip.w * 0.5f) * k_H;
            ++onScreen;
            ASSERT_TRUE(InAny(rects, x, y)) << "point (" << p.x << ", " << p.y << ", " << p.z << ") at pixel (" << x
                                            << ", " << y << ") outside all " << rects.size() << " rectangles";
        }
    }
    EXPECT_GT(onScreen, 100) << "the case should light part of the screen";
}

// The yard: a floor whose top is at 0, a light 6 above it whose range reaches far below.
const AABB k_Floor = Box(Vector3(-30, -0.5f, -30), Vector3(30, 0, 30));

INSTANTIATE_TEST_SUITE_P(
    Cones, SpotLightRectContains,
    ::testing::Values(
        ConeCase{"ConeOnly", Vector3(0, 8, 18), Vector3(0, 0, 0), Vector3(0, 6, 0), Vector3(0, -1, 0), 1.0f, 20, {}},
        ConeCase{"PoolOnTheFloor", Vector3(0, 8, 18), Vector3(0, 0, 0), Vector3(0, 6, 0), Vector3(0, -1, 0), 1.0f, 20,
                 {k_Floor}},
        ConeCase{"TiltedOntoAFloorAndABox", Vector3(-5, 4, 14), Vector3(2, 0, 0), Vector3(0, 6, 0),
                 Vector3(0.5f, -1, 0.2f), 0.8f, 20, {k_Floor, Box(Vector3(3, 0, -1), Vector3(5, 3, 1))}},
        // The light lies below the boxes' top and shines up into them.
        ConeCase{"LightBelowTheSurfaces", Vector3(0, 2, 15), Vector3(0, 3, 0), Vector3(0, -2, 0), Vector3(0, 1, 0.1f),
                 1.2f, 12, {Box(Vector3(-4, 0, -4), Vector3(4, 6, 4))}},
        ConeCase{"LightInsideABox", Vector3(6, 5, 12), Vector3(0, 1, 0), Vector3(0.5f, 1, 0), Vector3(1, -0.5f, 0),
                 1.4f, 10, {Box(Vector3(-1, 0, -1), Vector3(2, 2, 1)), k_Floor}},
        // The camera stands in the cone: the lit volume crosses the near plane.
        ConeCase{"CameraInsideTheCone", Vector3(0.2f, 3, 0.3f), Vector3(0, 0, -4), Vector3(0, 6, 0),
                 Vector3(0, -1, 0), 1.0f, 20, {k_Floor}},
        // Most of the floor and of the pool lie off screen and behind the camera.
        ConeCase{"SurfacesPartlyOffScreen", Vector3(2, 1.5f, 1), Vector3(8, 0, -3), Vector3(0, 6, 0),
                 Vector3(0, -1, 0), 1.2f, 20, {k_Floor}},
        // Bots on a grid under a high light whose range stops short of the floor.
        ConeCase{"ManySeparateBoxes", Vector3(0, 12, 22), Vector3(0, 0, 0), Vector3(0, 30, 0), Vector3(0, -1, 0), 1.0f,
                 30, Grid()},
        ConeCase{"WideCone", Vector3(0, 10, 20), Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(0, -1, 0.3f), 2.8f, 15,
                 {k_Floor}},
        ConeCase{"WiderThanAHalfSpace", Vector3(0, 10, 20), Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(0, -1, 0),
                 3.6f, 9, {k_Floor, Box(Vector3(-2, 0, -2), Vector3(2, 8, 2))}}),
    [](const ::testing::TestParamInfo<ConeCase>& info) { return std::string(info.param.name); });

// Looking straight down from 10 above the floor (90 degrees, square screen),
// the light 6 above it, half angle 30 degrees, range 20.
class SpotLightRectFromAbove : public ::testing::Test
{
protected:
    const Matrix4 vp = ViewProjection(Vector3(0, 10, 0), Vector3(0, 0, 0), 0.5f * k_Pi, 1.0f);
    const SpotLightRect::Cone cone = MakeCone(Vector3(0, 6, 0), Vector3(0, -1, 0), k_Pi / 3.0f, 20.0f);

    // The one rectangle, or an empty one when there is none.
    D3D11_RECT Rect(const std::vector<AABB>* surfaces)
    {
        std::vector<D3D11_RECT> rects;
        EXPECT_TRUE(SpotLightRect::Compute(cone, vp, 100.0f, 100.0f, surfaces, rects));
        EXPECT_LE(rects.size(), 1u);
        return rects.empty() ? D3D11_RECT{0, 0, 0, 0} : rects[0];
    }
};

TEST_F(SpotLightRectFromAbove, TheFloorKeepsOnlyThePool)
{
    // The widest lit point is the square around the pool at the floor's
    // underside: 6.5 tan 30 = 3.753 across at depth 10.5, 17.9 pixels from the centre.
    const std::vector<AABB> floor = {k_Floor};
    const D3D11_RECT rect = Rect(&floor);
    EXPECT_NEAR(rect.left, 31, 1);
    EXPECT_NEAR(rect.right, 69, 1);
    EXPECT_NEAR(rect.top, 31, 1);
    EXPECT_NEAR(rect.bottom, 69, 1);
}

TEST_F(SpotLightRectFromAbove, WithoutSurfacesTheWholeRangeCounts)
{
    // The cone's base, 20 below the light: 11.55 across at depth 24, 24.1 pixels from the centre.
    const D3D11_RECT rect = Rect(nullptr);
    EXPECT_NEAR(rect.left, 25, 1);
    EXPECT_NEAR(rect.right, 75, 1);
}

TEST_F(SpotLightRectFromAbove, SurfacesTheLightCannotReachLeaveNothing)
{
    const std::vector<AABB> cases[] = {
        {},
        // Beside the cone, above the light, past the range.
        {Box(Vector3(6, -1, -1), Vector3(8, 1, 1))},
        {Box(Vector3(-1, 6.5f, -1), Vector3(1, 7, 1))},
        {Box(Vector3(-1, -15, -1), Vector3(1, -14.5f, 1))},
    };
    for (const std::vector<AABB>& surfaces : cases)
    {
        const D3D11_RECT rect = Rect(&surfaces);
        EXPECT_TRUE(rect.left >= rect.right || rect.top >= rect.bottom)
            << surfaces.size() << " boxes: " << rect.left << ".." << rect.right;
    }
}

// Two boxes far apart on screen under a wide light: two rectangles, each around
// its own box, and none over the gap between them.
TEST_F(SpotLightRectFromAbove, SeparateBoxesKeepSeparateRectangles)
{
    const std::vector<AABB> boxes = {Box(Vector3(-3, 0, -0.5f), Vector3(-2, 1, 0.5f)),
                                     Box(Vector3(2, 0, -0.5f), Vector3(3, 1, 0.5f))};
    std::vector<D3D11_RECT> rects;
    ASSERT_TRUE(SpotLightRect::Compute(cone, vp, 100.0f, 100.0f, &boxes, rects));
    ASSERT_EQ(rects.size(), 2u);
    // Box tops at depth 9: x = 2 lands 11.1 pixels right of the centre.
    for (const D3D11_RECT& rect : rects)
        EXPECT_FALSE(rect.left < 55 && rect.right > 45) << rect.left << ".." << rect.right;
}

TEST(SpotLightRectRefuses, ConesItCannotBound)
{
    const Matrix4 vp = ViewProjection(Vector3(0, 8, 18), Vector3(0, 0, 0));
    const SpotLightRect::Cone cones[] = {
        MakeCone(Vector3(0, 6, 0), Vector3(0, 0, 0), 1.0f, 20),
        MakeCone(Vector3(0, 6, 0), Vector3(0, -1, 0), 1.0f, 0),
        MakeCone(Vector3(0, 6, 0), Vector3(0, -1, 0), 1.0f, INFINITY),
        MakeCone(Vector3(0, 6, 0), Vector3(0, -1, 0), NAN, 20),
        MakeCone(Vector3(NAN, 6, 0), Vector3(0, -1, 0), 1.0f, 20),
    };
    for (const SpotLightRect::Cone& cone : cones)
    {
        std::vector<D3D11_RECT> rects = {{1, 2, 3, 4}};
        EXPECT_FALSE(SpotLightRect::Compute(cone, vp, k_W, k_H, nullptr, rects));
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].left, 1);
    }
}
}
