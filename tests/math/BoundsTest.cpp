/*
 * Tests the box and plane types of ZRV_Math. Boxes are stored as a centre and half extents, so
 * ExpectBox compares those two vectors with a tolerance after construction, growing and
 * transforming. Corner lookups and plane values are compared exactly, as their inputs are small
 * numbers that float holds without rounding.
 */
#include "MathExpect.h"

#include <cmath>
#include <numbers>
#include <type_traits>

using namespace ZRV_Math;

// Keeps AABB at six packed floats, Origin first and HalfExtents right after it, and copyable byte
// for byte.
static_assert(sizeof(AABB) == 6 * sizeof(float) && std::is_standard_layout_v<AABB> &&
              std::is_trivially_copyable_v<AABB>);
static_assert(offsetof(AABB, HalfExtents) == 3 * sizeof(float));
static_assert(sizeof(Plane) == 4 * sizeof(float) && std::is_trivially_copyable_v<Plane>);

namespace
{
const AABB k_UnitBox(Vector3(0, 0, 0), Vector3(1, 1, 1));

void ExpectBox(const AABB& box, const Vector3& origin, const Vector3& halfExtents)
{
    EXPECT_MATH_NEAR(box.Origin, origin);
    EXPECT_MATH_NEAR(box.HalfExtents, halfExtents);
}
}

TEST(AABB, Constructors)
{
    ExpectBox(AABB(), Vector3(0, 0, 0), Vector3(0, 0, 0));
    ExpectBox(AABB(1, 2, 3, Vector3(4, 5, 6)), Vector3(1, 2, 3), Vector3(4, 5, 6));
    ExpectBox(AABB(Vector3(1, 2, 3), 4, 5, 6), Vector3(1, 2, 3), Vector3(4, 5, 6));
    const AABB copy(k_UnitBox);
    ExpectBox(copy, k_UnitBox.Origin, k_UnitBox.HalfExtents);
}

TEST(AABB, GrowHoldsBothBoxes)
{
    AABB box = k_UnitBox;
    // In x the boxes span -1..1 and 2..4, so the union is -1..4: centre 1.5, half extent 2.5.
    EXPECT_EQ(&(box += AABB(Vector3(3, 0, 0), Vector3(1, 1, 1))), &box);
    ExpectBox(box, Vector3(1.5f, 0, 0), Vector3(2.5f, 1, 1));

    // A box inside leaves it as it was; one per axis grows only that axis.
    box += AABB(Vector3(1, 0, 0), Vector3(0.5f, 0.5f, 0.5f));
    ExpectBox(box, Vector3(1.5f, 0, 0), Vector3(2.5f, 1, 1));
    box += AABB(Vector3(0, 0, -4), Vector3(0, 0, 1));
    ExpectBox(box, Vector3(1.5f, 0, -2), Vector3(2.5f, 1, 3));
}

TEST(AABB, CornersFollowTheIndexBits)
{
    // Bit 0 of the index picks the high side in x, bit 1 in y and bit 2 in z. Index 6, binary 110,
    // is low in x and high in y and z.
    const Vector3 expected[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(k_UnitBox.GetCorner(i), expected[i]) << i;
    // An index above 7 gives the zero vector instead of a corner.
    EXPECT_EQ(k_UnitBox.GetCorner(8), Vector3(0, 0, 0));
    EXPECT_EQ(k_UnitBox.GetCorner(~0u), Vector3(0, 0, 0));
    EXPECT_EQ(AABB(Vector3(10, 20, 30), 1, 2, 3).GetCorner(6), Vector3(9, 22, 33));
}

TEST(AABB, TransformEnclosesTheTransformedCorners)
{
    const float r2 = std::numbers::sqrt2_v<float>;
    ExpectBox(k_UnitBox.Transform(Matrix4::Rotate(Vector3::unit_z, std::numbers::pi_v<float> / 4)), Vector3(0, 0, 0),
              Vector3(r2, r2, 1));
    ExpectBox(k_UnitBox.Transform(Matrix4::Translate(5, 0, 0)), Vector3(5, 0, 0), Vector3(1, 1, 1));
    // A mirroring scale must not turn a half extent negative: 2 scaled by -1 stays 2.
    ExpectBox(AABB(Vector3(1, 0, 0), 1, 2, 3).Transform(Matrix4::Scale(2, -1, 1)), Vector3(2, 0, 0),
              Vector3(2, 2, 3));
    // Transform returns and leaves the box alone; Transformed works in place.
    AABB box = k_UnitBox;
    box.Transform(Matrix4::Translate(5, 0, 0));
    ExpectBox(box, Vector3(0, 0, 0), Vector3(1, 1, 1));
    box.Transformed(Matrix4::Translate(5, 0, 0));
    ExpectBox(box, Vector3(5, 0, 0), Vector3(1, 1, 1));
}

TEST(AABB, TransformedCentresOnTheMovedOrigin)
{
    // With a projective row 3 the two centres differ: Transformed keeps the moved origin.
    const AABB box(Vector3(1, 0, 0), Vector3(2, 1, 1));
    const Matrix4 m = Matrix4::TRS(Vector3(3, 1, 0), Quaternion::RotateY(0.3f), Vector3(1, 2, 1));
    AABB inPlace = box;
    inPlace.Transformed(m);
    EXPECT_MATH_NEAR(inPlace.Origin, m * box.Origin);
    ExpectBox(inPlace, box.Transform(m).Origin, box.Transform(m).HalfExtents);
}

TEST(Plane, NormalizeAndDistances)
{
    Plane p(0, 2, 0, 4);
    // Divides all four values by the normal's length, here 2, so d becomes 4 / 2 = 2 and the plane
    // stays where it was.
    p.Normalize();
    EXPECT_EQ(p.a, 0.0f);
    EXPECT_EQ(p.b, 1.0f);
    EXPECT_EQ(p.c, 0.0f);
    EXPECT_EQ(p.d, 2.0f);

    Plane degenerate(0, 0, 0, 5);
    // A zero normal has no length to divide by, so the plane is left as it is.
    degenerate.Normalize();
    EXPECT_EQ(degenerate.d, 5.0f);
    EXPECT_EQ(degenerate.a, 0.0f);

    EXPECT_EQ(Plane(0, 1, 0, -2).DotCoord(Vector3(7, 5, 1)), 3.0f);
    EXPECT_EQ(Plane(1, 2, 3, 4).Dot(Vector4(1, 1, 1, 0)), 6.0f);
    // Dot weighs d by the vector's w: 1 + 2 + 3 + 4 * 2 = 14.
    EXPECT_EQ(Plane(1, 2, 3, 4).Dot(Vector4(1, 1, 1, 2)), 14.0f);

    const Plane fromNormal(Vector3(1, 2, 3), 4), fromVector(Vector4(1, 2, 3, 4));
    EXPECT_EQ(fromNormal.c, 3.0f);
    EXPECT_EQ(fromNormal.d, 4.0f);
    EXPECT_EQ(fromVector.d, 4.0f);
    const Plane zero;
    EXPECT_EQ(zero.a + zero.b + zero.c + zero.d, 0.0f);
}
