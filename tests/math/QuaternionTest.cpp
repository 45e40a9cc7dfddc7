/*
 * Pins the conventions of the quaternion type: w stored first, counter-clockwise turns, q * r
 * applying r first, and p *= r placing r on the left. Most tests reach one rotation by two routes,
 * such as a builder and a matrix, or Euler angles and a product of axis turns, and compare the
 * results. q and -q are the same rotation but compare unequal, so the random matrix round trip
 * accepts either sign. EXPECT_EQ asks for equal floats, so both routes must round alike;
 * EXPECT_MATH_NEAR leaves room for rounding.
 */
#include "MathExpect.h"

#include <cmath>
#include <numbers>
#include <random>
#include <type_traits>

using namespace ZRV_Math;

static_assert(sizeof(Quaternion) == 4 * sizeof(float) && std::is_standard_layout_v<Quaternion> &&
              std::is_trivially_copyable_v<Quaternion>);
// With a size of four floats, w at offset 0 and z at 12 leave just the two slots between them for
// x and y, with no padding.
static_assert(offsetof(Quaternion, w) == 0 && offsetof(Quaternion, z) == 3 * sizeof(float));

namespace
{
constexpr float k_Pi = std::numbers::pi_v<float>;

// Unit quaternions with a random axis and angle, both signs of w.
class RandomRotations : public testing::Test
{
protected:
    // Draws four components in [-1, 1) and scales them to length 1. Draws with a squared length
    // under 0.01 are replaced by a fixed turn about x, so that a tiny length never enlarges
    // rounding errors.
    Quaternion Next()
    {
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        // C++ leaves the evaluation order of these arguments open, so which draw becomes w can
        // differ between compilers. Tests using the fixture must hold for any rotation, not for
        // particular values.
        Quaternion q(dist(m_rng), dist(m_rng), dist(m_rng), dist(m_rng));
        if (q.LengthSq() < 0.01f)
            q = Quaternion::RotateX(1.0f);
        return q.Normalized();
    }

    // The seed is fixed and googletest builds a new fixture for each test, so every test starts at
    // the beginning of the same sequence, whatever ran before it.
    std::mt19937 m_rng{5};
};

// Flips all four components, which gives the same rotation with the opposite sign. Flipping only
// x, y and z would give the conjugate, the reverse turn.
Quaternion Negated(const Quaternion& q)
{
    return {-q.w, -q.x, -q.y, -q.z};
}
}

TEST(Quaternion, StoresWFirstAndDefaultsToIdentity)
{
    const Quaternion q(1, 2, 3, 4);
    // Reads the object as raw floats, so this fails if w is moved from the front even when access
    // by name still works.
    EXPECT_EQ(reinterpret_cast<const float*>(&q)[0], 1.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.z, 4.0f);
    EXPECT_EQ(Quaternion(), Quaternion::identity);
    EXPECT_EQ(Quaternion::identity, Quaternion(1, 0, 0, 0));
    Quaternion r = q;
    r.Identity();
    EXPECT_EQ(r, Quaternion::identity);
    r.Set(4, 3, 2, 1);
    EXPECT_EQ(r, Quaternion(4, 3, 2, 1));
}

TEST(Quaternion, BuildersTurnCounterClockwise)
{
    const float h = k_Pi / 2;
    // Quarter turns carry y to z, z to x and x to y, the right-handed cycle. A flipped sign in one
    // builder would land on the negative axis instead.
    EXPECT_MATH_NEAR(Quaternion::RotateX(h) * Vector3(0, 1, 0), Vector3(0, 0, 1));
    EXPECT_MATH_NEAR(Quaternion::RotateY(h) * Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_MATH_NEAR(Quaternion::RotateZ(h) * Vector3(1, 0, 0), Vector3(0, 1, 0));
    // The constructor takes the angle first and the axis second; ToQuaternion takes them the other
    // way round.
    EXPECT_MATH_NEAR(Quaternion(h, Vector3::unit_z) * Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_MATH_NEAR(ToQuaternion(Vector3::unit_z, h), Quaternion::RotateZ(h));
    // A positive turn about y lowers the heading atan2(z, x).
    const Vector3 turned = Quaternion::RotateY(0.4f) * Vector3(1, 0, 0);
    // The turned vector is (cos 0.4, 0, -sin 0.4), so its heading in the xz plane is -0.4.
    EXPECT_NEAR(std::atan2(turned.z, turned.x), -0.4f, 1e-5f);
}

TEST(Quaternion, RotateAcceptsOnlyUnitAxes)
{
    // An axis of squared length 4 is rejected by returning the identity, not by normalizing it.
    // The unchecked constructor keeps the length: for angle pi and axis (0, 2, 0), y is 2 * sin(pi
    // / 2) = 2.
    EXPECT_EQ(Quaternion::Rotate(Vector3(0, 2, 0), 0.7f), Quaternion::identity);
    EXPECT_EQ(Quaternion::Rotate(Vector3(0, 1, 0), 0.7f), Quaternion::RotateY(0.7f));
    // Squared length 1.008 is within the 0.01 band, 1.0201 is not.
    EXPECT_NE(Quaternion::Rotate(Vector3(0, 1.004f, 0), 0.7f), Quaternion::identity);
    EXPECT_EQ(Quaternion::Rotate(Vector3(0, 1.01f, 0), 0.7f), Quaternion::identity);
    // The constructor and ToQuaternion do not check the axis.
    EXPECT_EQ(Quaternion(k_Pi, Vector3(0, 2, 0)).y, 2.0f);
}

TEST(Quaternion, ProductOrderAndInPlaceReversal)
{
    const Quaternion q = Quaternion::RotateX(k_Pi / 2);
    const Quaternion r = Quaternion::RotateY(k_Pi / 2);
    EXPECT_NE(q * r, r * q);
    Quaternion p = q;
    EXPECT_EQ(&(p *= r), &p);
    // The argument goes on the left, so p *= r means "turn by p, then by r". Code that rewrites p
    // *= r as p = p * r changes the rotation.
    EXPECT_EQ(p, r * q);

    // q·r applies r first.
    const Vector3 v(0.3f, -0.5f, 0.8f);
    EXPECT_MATH_NEAR((q * r) * v, q * (r * v));

    const Quaternion a(1, 2, 3, 4), b(5, 6, 7, 8);
    // Small integers keep the product exact. For w: 1*5 - 2*6 - 3*7 - 4*8 = -60; for x: 1*6 + 2*5
    // + 3*8 - 4*7 = 12.
    EXPECT_EQ(a * b, Quaternion(-60, 12, 30, 24));
}

TEST(Quaternion, VectorRotationIsTheConjugateSandwich)
{
    // Not normalized: a quaternion of length 2 scales by 4.
    EXPECT_EQ(Quaternion(2, 0, 0, 0) * Vector3(1, 2, 3), Vector3(4, 8, 12));
    const Quaternion q(0.5f, 1.0f, -0.5f, 2.0f);
    const Vector3 v(1, -2, 0.5f);
    // The vector enters as a quaternion with w = 0, and the rotated vector is read from x, y and
    // z. q has squared length 5.5, so both sides are also scaled by 5.5; a shortcut that assumes
    // unit length would fail here.
    const Quaternion sandwich = q * Quaternion(0, v.x, v.y, v.z) * Conjugate(q);
    EXPECT_MATH_NEAR(q * v, Vector3(sandwich.x, sandwich.y, sandwich.z));
}

TEST_F(RandomRotations, MatrixAppliesLikeTheQuaternion)
{
    const Vector3 v(0.7f, -1.5f, 2.0f);
    for (int i = 0; i < 100; ++i)
    {
        const Quaternion q = Next();
        EXPECT_MATH_NEAR(ToMatrix4(q) * v, q * v);
    }
}

TEST_F(RandomRotations, MatrixRoundTrip)
{
    for (int i = 0; i < 100; ++i)
    {
        const Quaternion q = Next();
        const Quaternion back = ToQuaternion(ToMatrix4(q));
        // Every branch gives q or -q: the same rotation.
        const bool same = MathExpect::Near(back, q) || MathExpect::Near(back, Negated(q));
        EXPECT_TRUE(same) << q << " came back as " << back;
        // With a positive trace w comes back positive.
        const Matrix4 m = ToMatrix4(q);
        // For a unit quaternion the trace of the 3x3 part is 4w² - 1, so it is positive when |w|
        // is above 0.5. There the sign is fixed: a q with negative w must come back as its
        // negation.
        if (m.Elements[0] + m.Elements[5] + m.Elements[10] > 0.0f)
        {
            EXPECT_MATH_NEAR(back, q.w > 0.0f ? q : Negated(q));
        }
    }
}

TEST(Quaternion, ToMatrix4AgreesWithTheMatrixBuilders)
{
    for (float a : {0.5f, 1.0f, -2.2f})
    {
        // The axis-angle matrix builder turns the same way as the quaternion, while RotateX,
        // RotateY and RotateZ of Matrix4 turn the opposite way and need the negated angle.
        EXPECT_EQ(ToMatrix4(Quaternion::RotateZ(a)), Matrix4::Rotate(Vector3::unit_z, a));
        EXPECT_EQ(ToMatrix4(Quaternion::RotateZ(a)), Matrix4::RotateZ(-a));
        EXPECT_EQ(ToMatrix4(Quaternion::RotateX(a)), Matrix4::RotateX(-a));
        EXPECT_EQ(ToMatrix4(Quaternion::RotateY(a)), Matrix4::RotateY(-a));
    }
    const Matrix4 m = ToMatrix4(Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    // Elements are stored row by row: index 1 is 2(xy - wz) = 0 and index 4 is 2(xy + wz) = 1.
    // Swapping the two would transpose the matrix and reverse the turn.
    EXPECT_EQ(m.Elements[1], 2.0f * (0.25f - 0.25f));
    EXPECT_EQ(m.Elements[4], 1.0f);
    EXPECT_EQ(m.Elements[3], 0.0f);
    EXPECT_EQ(m.Elements[15], 1.0f);
}

TEST(Quaternion, ToQuaternionCoversEveryTraceBranch)
{
    // Half turns have trace -1 and exercise the x, y and z branches.
    struct Case
    {
        const char* name;
        Matrix4 m;
        Quaternion expected;
    };
    // The trace is 1 + 2cos(angle), about 2.76 for the first case and -1 for the half turns. A
    // half turn about x has the diagonal (1, -1, -1), so the largest diagonal entry tells which
    // component to solve for first when w is near 0.
    const Case cases[] = {
        {"positive trace", Matrix4::Rotate(Vector3::unit_y, 0.5f), Quaternion::RotateY(0.5f)},
        {"x largest", Matrix4::Rotate(Vector3::unit_x, k_Pi), Quaternion(0, 1, 0, 0)},
        {"y largest", Matrix4::Rotate(Vector3::unit_y, k_Pi), Quaternion(0, 0, 1, 0)},
        {"z largest", Matrix4::Rotate(Vector3::unit_z, k_Pi), Quaternion(0, 0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_MATH_NEAR(ToQuaternion(c.m), c.expected);
    }
}

TEST(Quaternion, EulerAnglesApplyXThenZThenY)
{
    const float x = 0.3f, y = 0.7f, z = -1.1f;
    // The rightmost factor acts first, hence x, then z, then y.
    const Quaternion expected = Quaternion::RotateY(y) * Quaternion::RotateZ(z) * Quaternion::RotateX(x);
    EXPECT_MATH_NEAR(ToQuaternion(x, y, z), expected);
    EXPECT_EQ(Quaternion::Rotate(x, y, z), ToQuaternion(x, y, z));
    EXPECT_EQ(Quaternion(x, y, z), ToQuaternion(x, y, z));
    // The matrix Euler builder differs in order and sense.
    EXPECT_NE(ToMatrix4(ToQuaternion(x, y, z)), Matrix4::Rotate(x, y, z));
    // With a single nonzero angle the order no longer matters, which leaves only the opposite
    // sense: x here matches -x there.
    EXPECT_EQ(ToMatrix4(ToQuaternion(x, 0, 0)), Matrix4::Rotate(-x, 0, 0));
}

struct EulerCase
{
    const char* name;
    Vector3 angles;
};

TEST(Quaternion, EulerRoundTrip)
{
    // x and y may span a full turn, as -2.5 and -3.0 show, but z has to stay between -pi/2 and
    // pi/2 to come back unchanged. At 1.45 the sine of z is about 0.993, still outside the
    // singular band.
    const EulerCase cases[] = {
        {"general", {0.3f, 0.7f, -1.1f}},
        {"negative", {-2.5f, -0.2f, 0.9f}},
        {"only x", {1.0f, 0, 0}},
        {"only y", {0, -3.0f, 0}},
        {"z just below the band", {0.4f, 0.5f, 1.45f}},
    };
    for (const EulerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_MATH_NEAR(ToEuler(ToQuaternion(c.angles.x, c.angles.y, c.angles.z)), c.angles);
    }
}

TEST(Quaternion, EulerSingularBandFoldsXIntoY)
{
    EXPECT_MATH_NEAR(ToEuler(Quaternion::RotateZ(k_Pi / 2)), Vector3(0, 0, k_Pi / 2));
    EXPECT_MATH_NEAR(ToEuler(Quaternion::RotateZ(-k_Pi / 2)), Vector3(0, 0, -k_Pi / 2));
    // Inside the band only the combined rotation survives: the angles differ but turn the same.
    const Quaternion q = ToQuaternion(0.4f, 0.3f, 1.56f);
    const Vector3 e = ToEuler(q);
    EXPECT_EQ(e.x, 0.0f);
    // z snaps from 1.56 to pi/2, a change of about 0.011 radians. That is why the rotated vectors
    // below are compared with the wide tolerance of 0.05.
    EXPECT_FLOAT_EQ(e.z, 1.5707964f);
    const Quaternion back = ToQuaternion(e.x, e.y, e.z);
    const Vector3 v(0.2f, 0.9f, -0.4f);
    EXPECT_TRUE(MathExpect::Near(back * v, q * v, 0.05f));
}

TEST(Quaternion, SlerpEndpointsShortestArcAndSign)
{
    const Quaternion a = Quaternion::RotateX(0.4f);
    // The axis has squared length 0.36 + 0.64 = 1, so Rotate accepts it. The dot product of a and
    // b is positive, about 0.65, so only the calls with Negated(b) need the sign flip.
    const Quaternion b = Quaternion::Rotate(Vector3(0, 0.6f, 0.8f), 1.7f);
    EXPECT_MATH_NEAR(Slerp(a, b, 0.0f), a);
    EXPECT_MATH_NEAR(Slerp(a, b, 1.0f), b);
    EXPECT_MATH_NEAR(Slerp(Quaternion::identity, Quaternion::RotateZ(k_Pi / 2), 0.5f), Quaternion::RotateZ(k_Pi / 4));
    // -b is the same rotation: the shorter arc gives the same rotations, ending at -(-b) = b.
    EXPECT_MATH_NEAR(Slerp(a, Negated(b), 0.5f), Slerp(a, b, 0.5f));
    EXPECT_MATH_NEAR(Slerp(a, Negated(b), 1.0f), b);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        // The dot product of a and -a is -1. After the flip both ends coincide, so every t must
        // give a.
        EXPECT_MATH_NEAR(Slerp(a, Negated(a), t), a);
        EXPECT_MATH_NEAR(Slerp(a, a, t), a);
    }
    // Nearly equal inputs use linear weights and stay finite.
    const Quaternion c = Quaternion::RotateX(0.40001f);
    const Quaternion mid = Slerp(a, c, 0.5f);
    EXPECT_TRUE(std::isfinite(mid.w) && std::isfinite(mid.x));
    EXPECT_MATH_NEAR(mid, a);
}

TEST(Quaternion, LerpNormalizesWithoutFlipping)
{
    const Quaternion q = Quaternion::RotateY(1.0f);
    // Without a sign flip the halves cancel to the zero quaternion, which normalizing turns into
    // the identity. Slerp returns q for the same ends.
    EXPECT_EQ(Lerp(q, Negated(q), 0.5f), Quaternion::identity);
    // Equal weights make the halfway point match the true half angle; at other values of t, Lerp
    // does not turn at a constant rate.
    EXPECT_MATH_NEAR(Lerp(Quaternion::identity, Quaternion::RotateZ(1.0f), 0.5f), Quaternion::RotateZ(0.5f));
    EXPECT_NEAR(Lerp(Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0), 0.3f).Length(), 1.0f, 1e-6f);
}

TEST(Quaternion, PowerScalesTheAngle)
{
    // Multiplying by a float raises the quaternion to that power, scaling its angle rather than
    // its components, so 3.7 leaves the identity unchanged.
    EXPECT_EQ(Quaternion::identity * 3.7f, Quaternion::identity);
    EXPECT_MATH_NEAR(Quaternion::RotateY(1.0f) * 0.5f, Quaternion::RotateY(0.5f));
    EXPECT_MATH_NEAR(Quaternion::RotateY(1.0f).Scaled(2.0f), Quaternion::RotateY(2.0f));
    Quaternion q = Quaternion::RotateZ(0.8f);
    EXPECT_EQ(&(q *= 0.25f), &q);
    EXPECT_MATH_NEAR(q, Quaternion::RotateZ(0.2f));
    q.Scale(4.0f);
    EXPECT_MATH_NEAR(q, Quaternion::RotateZ(0.8f));
    // Near the identity the power leaves the rotation as it is.
    const Quaternion tiny = Quaternion::RotateX(0.01f);
    // The half angle is 0.005 and w is about 0.99999, so the power is skipped and the result stays
    // a turn of 0.01, not 0.1.
    EXPECT_EQ(tiny * 10.0f, tiny);
}

TEST(Quaternion, AngleAxisAndConjugates)
{
    EXPECT_FLOAT_EQ(Quaternion::RotateY(1.0f).GetAngle(), 1.0f);
    EXPECT_MATH_NEAR(Quaternion::RotateY(1.0f).GetAxis(), Vector3(0, 1, 0));
    EXPECT_EQ(Quaternion::identity.GetAxis(), Vector3(1, 0, 0));
    // w beyond 1 or -1 lies outside the domain of acos, which would return NaN. Both sides must
    // give 0; clamping -1.5 to -1 would give 2 pi.
    EXPECT_EQ(Quaternion(1.5f, 0, 0, 0).GetAngle(), 0.0f);
    EXPECT_EQ(Quaternion(-1.5f, 0, 0, 0).GetAngle(), 0.0f);
    // With w = 1.5, 1 - w² is negative and yields no axis length, so the x axis is returned
    // although y is the only nonzero vector component.
    EXPECT_EQ(Quaternion(1.5f, 0, 1, 0).GetAxis(), Vector3(1, 0, 0));

    // Inverted only negates x, y and z and does not divide by the squared length. It undoes a
    // rotation only for unit quaternions: 2 stays 2, not 0.5.
    EXPECT_EQ(Quaternion(2, 0, 0, 0).Inverted(), Quaternion(2, 0, 0, 0));
    EXPECT_EQ(Conjugate(Quaternion(0.5f, 0.5f, 0.5f, 0.5f)), Quaternion(0.5f, -0.5f, -0.5f, -0.5f));
    Quaternion q(0.5f, 0.5f, 0.5f, 0.5f);
    q.Invert();
    EXPECT_EQ(q, Quaternion(0.5f, -0.5f, -0.5f, -0.5f));
    const Quaternion r = Quaternion::RotateX(0.9f);
    EXPECT_MATH_NEAR(r * r.Inverted(), Quaternion::identity);
}

TEST(Quaternion, NormalizeFallsBackToIdentity)
{
    EXPECT_EQ(Quaternion(0, 0, 0, 2).Normalized(), Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::identity);
    Quaternion q(0, 3, 0, 4);
    q.Normalize();
    EXPECT_MATH_NEAR(q, Quaternion(0, 0.6f, 0, 0.8f));
    EXPECT_FLOAT_EQ(Quaternion(1, 2, 2, 4).Length(), 5.0f);
    EXPECT_EQ(Quaternion(1, 2, 2, 4).LengthSq(), 25.0f);
}

TEST(Quaternion, ComponentArithmeticAndProjection)
{
    const Quaternion a(1, 2, 3, 4), b(0.5f, -1, 2, 0);
    EXPECT_EQ(a + b, Quaternion(1.5f, 1, 5, 4));
    EXPECT_EQ(a - b, Quaternion(0.5f, 3, 1, 4));
    Quaternion c = a;
    c += b;
    c -= b;
    EXPECT_EQ(c, a);
    EXPECT_EQ(a.Dot(b), 0.5f - 2 + 6);
    // Projected multiplies b by the dot product 4.5 without dividing by the squared length of b,
    // so it is a true projection only when b has unit length.
    EXPECT_EQ(a.Projected(b), Quaternion(2.25f, -4.5f, 9, 0));
    c.Project(b);
    EXPECT_EQ(c, a.Projected(b));
}

TEST(Quaternion, AxisAngleFromMatrix)
{
    // x, y and z hold the axis and w the angle. The identity has no axis of its own, so the x axis
    // is returned with angle 0.
    EXPECT_EQ(ToAxisAngle(Matrix4::identity), Vector4(1, 0, 0, 0));
    EXPECT_MATH_NEAR(ToAxisAngle(Matrix4::Rotate(Vector3::unit_z, 1.0f)), Vector4(0, 0, 1, 1));
    // The matrix of a half turn is symmetric, so the differences of mirrored elements that
    // normally give the axis vanish and it has to come from the diagonal.
    EXPECT_MATH_NEAR(ToAxisAngle(Matrix4::Rotate(Vector3::unit_y, k_Pi)), Vector4(0, 1, 0, k_Pi));
    EXPECT_MATH_NEAR(ToAxisAngle(Matrix4::Rotate(Vector3::unit_x, k_Pi)), Vector4(1, 0, 0, k_Pi));
    EXPECT_MATH_NEAR(ToAxisAngle(Matrix4::Rotate(Vector3::unit_z, k_Pi)), Vector4(0, 0, 1, k_Pi));
    // Here two diagonal entries tie for the largest, and the axis must still have both x and y.
    const Vector3 axis = Vector3(1, 1, 0).Normalized();
    EXPECT_MATH_NEAR(ToAxisAngle(Matrix4::Rotate(axis, k_Pi)), Vector4(axis, k_Pi));
    EXPECT_MATH_NEAR(ToAxisAngle(Matrix4::Rotate(Vector3(0, 0.6f, -0.8f), 2.0f)), Vector4(0, 0.6f, -0.8f, 2.0f));
}
