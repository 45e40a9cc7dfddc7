/*
 * Checks ray tests against boxes and triangles, with tables that list a ray and the expected
 * result and a few single cases. Points are Vector4 with w = 1 and directions have w = 0, so
 * origin + direction * t stays a point. Distances come back as t in lengths of the direction
 * vector, which need not be a unit vector.
 */
#include "MathExpect.h"

using namespace ZRV_Math;

namespace
{
const AABB k_UnitBox(Vector3(0, 0, 0), Vector3(1, 1, 1));

struct RayBoxCase
{
    const char* name;
    Vector4 origin;
    Vector4 direction;
    bool hits;
    float t;
    Vector4 hit;
};
}

TEST(IntersectRayAABB, SlabTestTable)
{
    // With 0.005 in y a ray counts as parallel to the y slabs: starting at y = 1 it passes, though
    // the hit ends at 1 + 4 * 0.005 = 1.02, just above the box.
    const RayBoxCase cases[] = {
        {"from the left", {-5, 0, 0, 1}, {1, 0, 0, 0}, true, 4, {-1, 0, 0, 1}},
        {"pointing away", {-5, 0, 0, 1}, {-1, 0, 0, 0}, false, 0, {}},
        {"origin inside", {0, 0, 0, 1}, {1, 0, 0, 0}, true, 0, {0, 0, 0, 1}},
        {"origin inside, any direction", {0.5f, -0.5f, 0.2f, 1}, {0, 0, -1, 0}, true, 0, {0.5f, -0.5f, 0.2f, 1}},
        {"nearly parallel in y, outside", {-5, 2, 0, 1}, {1, 0.005f, 0, 0}, false, 0, {}},
        {"nearly parallel in y, on the boundary", {-5, 1, 0, 1}, {1, 0.005f, 0, 0}, true, 4, {-1, 1.02f, 0, 1}},
        {"diagonal", {-3, -3, 0, 1}, {1, 1, 0, 0}, true, 2, {-1, -1, 0, 1}},
        {"diagonal passing by", {-3, -1, 0, 1}, {1, -1, 0, 0}, false, 0, {}},
        {"scaled direction measures t in its lengths", {0, 0, 9, 1}, {0, 0, -2, 0}, true, 4, {0, 0, 1, 1}},
        {"box behind", {5, 0, 0, 1}, {1, 0, 0, 0}, false, 0, {}},
    };
    for (const RayBoxCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        float t = -1;
        // Filler that a miss must leave untouched; the else branch checks for it.
        Vector4 hit(7, 7, 7, 7);
        EXPECT_EQ(IntersectRayAABB(c.origin, c.direction, k_UnitBox, t, hit), c.hits);
        if (c.hits)
        {
            EXPECT_NEAR(t, c.t, 1e-5f);
            EXPECT_MATH_NEAR(hit, c.hit);
        }
        else
            EXPECT_EQ(hit, Vector4(7, 7, 7, 7));
    }
}

TEST(IntersectRayAABB, OffCentreBox)
{
    const AABB box(Vector3(10, 0, 0), Vector3(2, 1, 1));
    float t;
    Vector4 hit;
    // The near face lies at x = 10 - 2 = 8.
    ASSERT_TRUE(IntersectRayAABB(Vector4(0, 0.5f, 0, 1), Vector4(1, 0, 0, 0), box, t, hit));
    EXPECT_FLOAT_EQ(t, 8.0f);
    EXPECT_MATH_NEAR(hit, Vector4(8, 0.5f, 0, 1));
}

namespace
{
struct RayTriangleCase
{
    const char* name;
    Vector4 origin;
    Vector4 direction;
    bool hits;
    // u, v and w weigh corners a, b and c and add up to 1 on a hit; t runs along the direction.
    float u, v, w, t;
};
}

TEST(IntersectRayTriangle, OneSidedTable)
{
    const Vector4 a(0, 0, 0, 1), b(1, 0, 0, 1), c(0, 1, 0, 1);
    // The triangle's front faces +z, so only rays going down in z can hit. At (0.25, 0.25) the
    // weights are 1 - 0.25 - 0.25 = 0.5, 0.25 and 0.25. From z = 4 with direction -2 the hit comes
    // at t = 2.
    const RayTriangleCase cases[] = {
        {"front face", {0.25f, 0.25f, 1, 1}, {0, 0, -1, 0}, true, 0.5f, 0.25f, 0.25f, 1},
        {"back face", {0.25f, 0.25f, -1, 1}, {0, 0, 1, 0}, false, 0, 0, 0, 0},
        {"triangle behind", {0.25f, 0.25f, -1, 1}, {0, 0, -1, 0}, false, 0, 0, 0, 0},
        {"corner b counts", {1, 0, 2, 1}, {0, 0, -1, 0}, true, 0, 1, 0, 2},
        {"edge counts", {0.5f, 0.5f, 1, 1}, {0, 0, -1, 0}, true, 0, 0.5f, 0.5f, 1},
        {"outside the edge", {0.6f, 0.6f, 1, 1}, {0, 0, -1, 0}, false, 0, 0, 0, 0},
        {"outside in v", {-0.1f, 0.5f, 1, 1}, {0, 0, -1, 0}, false, 0, 0, 0, 0},
        {"parallel", {0.25f, 0.25f, 1, 1}, {1, 0, 0, 0}, false, 0, 0, 0, 0},
        {"long direction", {0.25f, 0.25f, 4, 1}, {0, 0, -2, 0}, true, 0.5f, 0.25f, 0.25f, 2},
        {"slanted", {0, 0, 1, 1}, {0.2f, 0.4f, -1, 0}, true, 0.4f, 0.2f, 0.4f, 1},
    };
    for (const RayTriangleCase& k : cases)
    {
        SCOPED_TRACE(k.name);
        float u = -1, v = -1, w = -1, t = -1;
        ASSERT_EQ(IntersectRayTriangle(k.origin, k.direction, a, b, c, u, v, w, t), k.hits);
        if (!k.hits)
            continue;
        EXPECT_NEAR(u, k.u, 1e-5f);
        EXPECT_NEAR(v, k.v, 1e-5f);
        EXPECT_NEAR(w, k.w, 1e-5f);
        EXPECT_NEAR(t, k.t, 1e-5f);
        // The hit point agrees with the barycentric weights.
        const Vector4 onRay = k.origin + k.direction * t;
        const Vector4 weighted = a * u + b * v + c * w;
        EXPECT_TRUE(MathExpect::Near(Vector3(onRay), Vector3(weighted)));
    }
}

TEST(IntersectRayTriangle, GivenNormalMatchesTheComputedOne)
{
    const Vector4 a(1, 0, 2, 1), b(3, 0, 2, 1), c(1, 0, 5, 1);
    // (2, 0, 0) x (0, 0, 3) = (0, -6, 0): the front faces -y, towards the ray's origin, and the
    // normal's length is not 1.
    const Vector4 normal = (b - a).Cross(c - a);
    const Vector4 origin(1.5f, -4, 3, 1), direction(0, 1, 0, 0);
    float u0, v0, w0, t0, u1, v1, w1, t1;
    ASSERT_TRUE(IntersectRayTriangle(origin, direction, a, b, c, u0, v0, w0, t0));
    ASSERT_TRUE(IntersectRayTriangle(origin, direction, a, b, c, normal, u1, v1, w1, t1));
    // Compared without tolerance: passing in the normal must not change the results at all.
    EXPECT_EQ(u0, u1);
    EXPECT_EQ(v0, v1);
    EXPECT_EQ(w0, w1);
    EXPECT_EQ(t0, t1);
    EXPECT_FLOAT_EQ(t0, 4.0f);
    // The opposite normal makes the front face the back face.
    EXPECT_FALSE(IntersectRayTriangle(origin, direction, a, b, c, -normal, u1, v1, w1, t1));
}
