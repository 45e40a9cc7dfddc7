/*
 * Fixes the arithmetic, threshold and sign rules shared by the two-, three- and four-component
 * vectors. Expected values are mostly small numbers that floats hold exactly, so EXPECT_EQ can be
 * used; EXPECT_MATH_NEAR appears where a root or a sine rounds. Vector4 is treated as a
 * three-component vector with a passenger w in Dot, Length, Normalize and the two-vector Cross,
 * but w takes part in equality and component arithmetic.
 */
#include "MathExpect.h"

#include <cmath>
#include <type_traits>

using namespace ZRV_Math;

// The types are copied as raw memory into GPU buffers and across libraries.
static_assert(sizeof(Vector2) == 2 * sizeof(float) && std::is_standard_layout_v<Vector2> &&
              std::is_trivially_copyable_v<Vector2>);
static_assert(sizeof(Vector3) == 3 * sizeof(float) && std::is_standard_layout_v<Vector3> &&
              std::is_trivially_copyable_v<Vector3>);
static_assert(sizeof(Vector4) == 4 * sizeof(float) && std::is_standard_layout_v<Vector4> &&
              std::is_trivially_copyable_v<Vector4>);
// Together with the size of four floats this makes w the last float, unlike Quaternion, which
// stores it first.
static_assert(offsetof(Vector4, w) == 3 * sizeof(float));

TEST(Vector, DefaultsAreZeroAndConstantsHoldTheirValues)
{
    EXPECT_EQ(Vector2(), Vector2(0, 0));
    EXPECT_EQ(Vector3(), Vector3(0, 0, 0));
    EXPECT_EQ(Vector4(), Vector4(0, 0, 0, 0));

    EXPECT_EQ(Vector3::zero, Vector3(0, 0, 0));
    EXPECT_EQ(Vector3::one, Vector3(1, 1, 1));
    EXPECT_EQ(Vector3::unit_x, Vector3(1, 0, 0));
    EXPECT_EQ(Vector3::unit_y, Vector3(0, 1, 0));
    EXPECT_EQ(Vector3::unit_z, Vector3(0, 0, 1));
    EXPECT_EQ(Vector4::zero, Vector4(0, 0, 0, 0));
    EXPECT_EQ(Vector4::one, Vector4(1, 1, 1, 1));
    EXPECT_EQ(Vector4::unit_x, Vector4(1, 0, 0, 0));
    EXPECT_EQ(Vector4::unit_y, Vector4(0, 1, 0, 0));
    EXPECT_EQ(Vector4::unit_z, Vector4(0, 0, 1, 0));
    EXPECT_EQ(Vector4::unit_w, Vector4(0, 0, 0, 1));
}

TEST(Vector, EqualityIsExactOverEveryComponent)
{
    EXPECT_FALSE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 5));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1, 2, 3, 5));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
    EXPECT_FALSE(Vector2(1, 2) == Vector2(1, 2.0001f));
    // Comparison follows float rules rather than bits: 0 equals -0, and a vector holding NaN does
    // not even equal itself.
    EXPECT_TRUE(Vector3(0.0f, 0, 0) == Vector3(-0.0f, 0, 0));
    EXPECT_FALSE(Vector3(NAN, 0, 0) == Vector3(NAN, 0, 0));
}

TEST(Vector, ArithmeticActsOnEveryComponent)
{
    EXPECT_EQ(Vector3(1, 2, 3) * Vector3(4, 5, 6), Vector3(4, 10, 18));
    EXPECT_EQ(Vector3(1, 2, 3) + Vector3(4, 5, 6), Vector3(5, 7, 9));
    // A scalar operand acts on each component, as if it were a vector filled with that value.
    EXPECT_EQ(Vector3(1, 2, 3) - 1.0f, Vector3(0, 1, 2));
    EXPECT_EQ(-Vector3(1, -2, 3), Vector3(-1, 2, -3));
    EXPECT_EQ(Vector4(1, 2, 3, 4) * 2.0f, Vector4(2, 4, 6, 8));
    EXPECT_EQ(Vector4(1, 2, 3, 4) - Vector4(1, 1, 1, 1), Vector4(0, 1, 2, 3));
    EXPECT_EQ(Vector2(1, 2) + 3.0f, Vector2(4, 5));
    EXPECT_EQ(Vector2(2, 4) / 2.0f, Vector2(1, 2));

    // Scalar first.
    EXPECT_EQ(2.0f - Vector3(1, 2, 3), Vector3(1, 0, -1));
    EXPECT_EQ(6.0f / Vector3(1, 2, 3), Vector3(6, 3, 2));
    EXPECT_EQ(1.0f + Vector3(1, 2, 3), Vector3(2, 3, 4));
    EXPECT_EQ(2.0f * Vector3(1, 2, 3), Vector3(2, 4, 6));

    // Compound operators return the vector itself, so they chain: (1, 2, 3) plus 1 is (2, 3, 4),
    // then times (2, 3, 4) is (4, 9, 16). Returning a copy would lose the second step.
    Vector3 v(1, 2, 3);
    (v += Vector3(1, 1, 1)) *= Vector3(2, 3, 4);
    EXPECT_EQ(v, Vector3(4, 9, 16));
    v /= 2.0f;
    EXPECT_EQ(v, Vector3(2, 4.5f, 8));
    // Assigning a float fills every component.
    v = 7.0f;
    EXPECT_EQ(v, Vector3(7, 7, 7));
    v.Add(1, 2, 3);
    EXPECT_EQ(v, Vector3(8, 9, 10));

    Vector4 q(1, 2, 3, 4);
    q += 1.0f;
    EXPECT_EQ(q, Vector4(2, 3, 4, 5));
    q = 0.5f;
    EXPECT_EQ(q, Vector4(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(Vector, DivisionByZeroGivesNonFiniteValues)
{
    // Division has no check for zero and follows IEEE rules: 1/0 is infinity, -1/0 is negative
    // infinity and 0/0 is NaN. Callers have to test the divisor themselves.
    const Vector3 v = Vector3(1, -1, 0) / 0.0f;
    EXPECT_TRUE(std::isinf(v.x) && v.x > 0);
    EXPECT_TRUE(std::isinf(v.y) && v.y < 0);
    EXPECT_TRUE(std::isnan(v.z));
}

TEST(Vector, DotCrossAndLengths)
{
    EXPECT_EQ(Vector3::unit_x.Cross(Vector3::unit_y), Vector3::unit_z);
    EXPECT_EQ(Vector3::unit_y.Cross(Vector3::unit_x), -Vector3::unit_z);
    // In two dimensions the cross product is the scalar x1*y2 - y1*x2, positive when the second
    // vector lies counter-clockwise from the first.
    EXPECT_EQ(Vector2(1, 0).Cross(Vector2(0, 1)), 1.0f);
    EXPECT_EQ(Vector2(0, 1).Cross(1, 0), -1.0f);
    // The w inputs of 9 are ignored and w of the result is 0.
    EXPECT_EQ(Vector4(1, 0, 0, 9).Cross(Vector4(0, 1, 0, 9)), Vector4(0, 0, 1, 0));

    // Only x, y and z are summed: 1 + 2 + 3 = 6, where including w would give 10.
    EXPECT_EQ(Vector4(1, 2, 3, 4).Dot(Vector4(1, 1, 1, 1)), 6.0f);
    EXPECT_EQ(Vector4(0, 0, 0, 5).Length(), 0.0f);
    EXPECT_EQ(Vector3(1, 2, 3).Dot(4, 5, 6), 32.0f);
    EXPECT_EQ(Vector3(2, 3, 6).Length(), 7.0f);
    EXPECT_EQ(Vector3(1, 1, 1).Distance(Vector3(3, 4, 7)), 7.0f);
    EXPECT_EQ(Vector3(1, 1, 1).DistanceSq(3, 4, 7), 49.0f);
    EXPECT_EQ(Vector2(3, 4).Length(), 5.0f);
    EXPECT_EQ(Vector2(1, 1).DistanceSq(Vector2(4, 5)), 25.0f);
}

TEST(Vector, FourDimensionalCrossIsOrthogonalToAllThree)
{
    const Vector4 a(1, 2, -1, 3), b(0.5f, -2, 4, 1), c(-3, 1, 2, 2);
    const Vector4 r = a.Cross(b, c);
    // Vector4::Dot leaves out w, so the orthogonality check needs its own product over all four
    // components.
    auto dot4 = [](const Vector4& p, const Vector4& q) { return p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w; };
    EXPECT_NEAR(dot4(r, a), 0.0f, 1e-4f);
    EXPECT_NEAR(dot4(r, b), 0.0f, 1e-4f);
    EXPECT_NEAR(dot4(r, c), 0.0f, 1e-4f);
    // Fixes the sign, which orthogonality alone leaves open: crossing x, y and z gives -w.
    EXPECT_EQ(Vector4::unit_x.Cross(Vector4::unit_y, Vector4::unit_z), Vector4(0, 0, 0, -1));
}

// Normalization keeps short vectors (squared length at most 0.001) and reports their squared length.
struct NormalizeCase
{
    const char* name;
    Vector3 input;
    Vector3 expected;
    // Holds the squared length when the vector is kept and the plain length when it is scaled:
    // 0.03 reports 0.0009, while 0.04, whose square 0.0016 exceeds 0.001, reports 0.04.
    float reported;
};

TEST(Vector, NormalizeThresholdTable)
{
    const NormalizeCase cases[] = {
        {"below threshold kept", {0.03f, 0, 0}, {0.03f, 0, 0}, 0.0009f},
        {"zero kept", {0, 0, 0}, {0, 0, 0}, 0.0f},
        {"above threshold scaled", {0.04f, 0, 0}, {1, 0, 0}, 0.04f},
        {"general", {3, 0, 4}, {0.6f, 0, 0.8f}, 5.0f},
    };
    for (const NormalizeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vector3 v = c.input;
        // No length is negative, so -1 shows up as a failure if Normalize does not write the
        // output.
        float length = -1.0f;
        v.Normalize(&length);
        EXPECT_MATH_NEAR(v, c.expected);
        EXPECT_NEAR(length, c.reported, 1e-6f);

        float copyLength = -1.0f;
        EXPECT_MATH_NEAR(c.input.Normalized(&copyLength), c.expected);
        EXPECT_NEAR(copyLength, c.reported, 1e-6f);
        EXPECT_MATH_NEAR(c.input.Normalized(), c.expected);

        // y is 0 in every case, so dropping it keeps the length and the same expected values serve
        // Vector2.
        Vector2 v2(c.input.x, c.input.z);
        v2.Normalize(&length);
        EXPECT_MATH_NEAR(v2, Vector2(c.expected.x, c.expected.z));
        EXPECT_NEAR(length, c.reported, 1e-6f);
    }
}

TEST(Vector, Vector4NormalizeLeavesW)
{
    // Only x, y and z are measured and divided by 5; w stays 7. Including w would give a different
    // length.
    Vector4 v(3, 0, 4, 7);
    v.Normalize();
    EXPECT_MATH_NEAR(v, Vector4(0.6f, 0, 0.8f, 7));
    Vector4 shortOne(0.01f, 0, 0, 2);
    shortOne.Normalize();
    EXPECT_EQ(shortOne, Vector4(0.01f, 0, 0, 2));
}

TEST(Vector, ProjectionAndReflection)
{
    // The argument is the line to mirror across, not a surface normal: the result is twice the
    // projection minus the vector, 2 * (1, 0) - (1, 1) = (1, -1).
    EXPECT_EQ(Vector2(1, 1).Reflected(Vector2(1, 0)), Vector2(1, -1));
    // The axis need not have unit length, since the projection divides by its squared length: 8 /
    // 4 * (0, 2) = (0, 4).
    EXPECT_EQ(Vector2(3, 4).ProjectedOnto(Vector2(0, 2)), Vector2(0, 4));
    EXPECT_EQ(Vector2(3, 4).ProjectedOnto(5, 0), Vector2(3, 0));
    Vector2 v(2, 1);
    v.Reflect(0, 3);
    EXPECT_EQ(v, Vector2(-2, 1));
    v.ProjectOnto(Vector2(1, 0));
    EXPECT_EQ(v, Vector2(-2, 0));
    EXPECT_EQ(Vector2(2, 3).Scaled(2, -1), Vector2(4, -3));
    const Vector2 bad = Vector2(1, 1).ProjectedOnto(Vector2(0, 0));
    EXPECT_FALSE(std::isfinite(bad.x));
}

TEST(Vector, LerpAndSlerp)
{
    // t is not clamped, so values outside 0 to 1 extrapolate.
    EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_EQ(Lerp(Vector3(0, 0, 0), Vector3(2, 4, 8), 0.5f), Vector3(1, 2, 4));
    EXPECT_EQ(Lerp(Vector3(1, 1, 1), Vector3(2, 2, 2), -1.0f), Vector3(0, 0, 0));

    EXPECT_MATH_NEAR(Slerp(Vector3::unit_x, Vector3::unit_y, 0.5f), Vector3(0.70710677f, 0.70710677f, 0));
    EXPECT_MATH_NEAR(Slerp(Vector3::unit_x, Vector3::unit_y, 0.0f), Vector3::unit_x);
    EXPECT_MATH_NEAR(Slerp(Vector3::unit_x, Vector3::unit_y, 1.0f), Vector3::unit_y);
    const Vector3 d = Vector3(1, 2, 2) / 3.0f;
    // Equal directions have an angle of 0 between them, where dividing by its sine would give NaN.
    // The input must come back for every t, even 2.5.
    for (float t : {0.0f, 0.3f, 1.0f, 2.5f})
        EXPECT_MATH_NEAR(Slerp(d, d, t), d);
}

TEST(Vector, TensorIsTheOuterProduct)
{
    const Matrix4 m = Vector3(1, 2, 3).Tensor();
    // Row i, column j holds the product of components i and j. The last row and column come from
    // the identity, so element 15 is 1.
    const Matrix4 expected(1, 2, 3, 0, 2, 4, 6, 0, 3, 6, 9, 0, 0, 0, 0, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.Elements[i], expected.Elements[i]) << i;
}
