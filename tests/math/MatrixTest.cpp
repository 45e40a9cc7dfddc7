/*
 * Pins down the conventions of Matrix4 and Matrix3: row-major storage, column vectors, products
 * that apply the right operand first, rotation signs, depth range and what happens to singular
 * input. Expected values are worked out by hand or built from simpler operations. Matrix
 * comparison through == allows a small difference, so ElementsEqual is used where the elements
 * must match exactly, and MathExpect::Near where another tolerance is wanted.
 */
#include "MathExpect.h"

#include <cmath>
#include <numbers>
#include <random>
#include <type_traits>

using namespace ZRV_Math;

static_assert(sizeof(Matrix4) == 16 * sizeof(float) && std::is_standard_layout_v<Matrix4> &&
              std::is_trivially_copyable_v<Matrix4>);
static_assert(sizeof(Matrix3) == 9 * sizeof(float) && std::is_trivially_copyable_v<Matrix3>);

namespace
{
constexpr float k_Pi = std::numbers::pi_v<float>;

// The caller owns the generator and its fixed seed, so draws differ within a test yet repeat from
// run to run.
Matrix4 RandomMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> dist(-3.0f, 3.0f);
    Matrix4 m;
    for (float& e : m.Elements)
        e = dist(rng);
    return m;
}

// Stricter than Matrix4's ==, which accepts differences of up to about 0.0001 per element.
bool ElementsEqual(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.Elements[i] != b.Elements[i])
            return false;
    return true;
}
}

TEST(Matrix4, DefaultIsIdentityAndStorageIsRowMajor)
{
    EXPECT_EQ(Matrix4(), Matrix4::identity);
    EXPECT_TRUE(ElementsEqual(Matrix4(), Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));
    const Matrix4 t = Matrix4::Translate(1, 2, 3);
    // Element (row, column) sits at 4 * row + column, so the translation in the last column lands
    // at 3, 7 and 11.
    EXPECT_EQ(t.Elements[3], 1.0f);
    EXPECT_EQ(t.Elements[7], 2.0f);
    EXPECT_EQ(t.Elements[11], 3.0f);
    EXPECT_EQ(Matrix4::Translate(Vector3(1, 2, 3)), t);

    Matrix4 m = t;
    m.Zero();
    for (float e : m.Elements)
        EXPECT_EQ(e, 0.0f);
    m.Identity();
    EXPECT_EQ(m, Matrix4::identity);

    // A default Matrix3 is all zeros, whereas a default Matrix4 is the identity.
    const Matrix3 zero;
    for (float e : zero.Elements)
        EXPECT_EQ(e, 0.0f);
}

TEST(Matrix4, PointAndVectorTransforms)
{
    const Matrix4 t = Matrix4::Translate(1, 2, 3);
    EXPECT_EQ(t * Vector3(0, 0, 0), Vector3(1, 2, 3));
    // Both operand orders give the same result; the vector on the left does not mean the
    // transposed matrix.
    EXPECT_EQ(Vector3(0, 0, 0) * t, Vector3(1, 2, 3));
    EXPECT_EQ(t * Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 0));
    EXPECT_EQ(t * Vector4(0, 0, 0, 1), Vector4(1, 2, 3, 1));
    Vector3 p(1, 1, 1);
    EXPECT_EQ(&(p *= t), &p);
    EXPECT_EQ(p, Vector3(2, 3, 4));

    // Row 3 takes no part in the point transform and nothing is divided by w.
    Matrix4 projective = t;
    projective.Elements[12] = 5;
    projective.Elements[15] = 2;
    EXPECT_EQ(projective * Vector3(0, 0, 0), Vector3(1, 2, 3));

    EXPECT_EQ(Matrix4::Scale(2) * Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(Matrix4::Scale(1, 2, 3) * Vector3(1, 1, 1), Vector3(1, 2, 3));
    EXPECT_EQ(Matrix4::Scale(Vector3(0, 1, 2)) * Vector3(1, 1, 1), Vector3(0, 1, 2));
}

TEST(Matrix4, ProductAppliesTheRightOperandFirst)
{
    const Matrix4 t = Matrix4::Translate(1, 0, 0);
    const Matrix4 s = Matrix4::Scale(2);
    // (T·S)·p scales first, then translates.
    EXPECT_EQ((t * s) * Vector3(1, 0, 0), Vector3(3, 0, 0));
    // Swapped, the move comes first: (1 + 1) * 2 = 4, against 1 * 2 + 1 = 3 above.
    EXPECT_EQ((s * t) * Vector3(1, 0, 0), Vector3(4, 0, 0));

    std::mt19937 rng(3);
    const Matrix4 a = RandomMatrix(rng), b = RandomMatrix(rng);
    Matrix4 c = a;
    c *= b;
    EXPECT_TRUE(ElementsEqual(c, a * b));
    const Vector4 p(0.5f, -1.0f, 2.0f, 1.5f);
    EXPECT_TRUE(MathExpect::Near((a * b) * p, a * (b * p), 1e-3f));

    Matrix4 i = Matrix4::identity;
    i *= Matrix4::identity;
    EXPECT_TRUE(ElementsEqual(i, Matrix4::identity));
}

TEST(Matrix4, ElementWiseArithmetic)
{
    const Matrix4 a = Matrix4::Translate(1, 2, 3);
    const Matrix4 sum = a + a;
    // Addition works per element: the diagonal becomes 1 + 1 = 2 too, so this is no way to join
    // two moves.
    EXPECT_EQ(sum.Elements[0], 2.0f);
    EXPECT_EQ(sum.Elements[3], 2.0f);
    EXPECT_EQ(sum - a, a);
    EXPECT_EQ(a * 2.0f, sum);
    EXPECT_EQ(sum / 2.0f, a);
    Matrix4 b = a;
    b += a;
    b -= a;
    b *= 4.0f;
    b /= 4.0f;
    EXPECT_EQ(b, a);
}

TEST(Matrix4, EqualityToleratesOneTenThousandth)
{
    Matrix4 close = Matrix4::identity;
    // Half the tolerance passes and twice the tolerance fails, clear of the limit itself where
    // rounding could decide.
    close.Elements[6] += 0.00005f;
    EXPECT_TRUE(close == Matrix4::identity);
    Matrix4 apart = Matrix4::identity;
    apart.Elements[6] += 0.0002f;
    EXPECT_FALSE(apart == Matrix4::identity);
    EXPECT_TRUE(apart != Matrix4::identity);

    Matrix3 m3, n3;
    n3.Elements[4] = 0.00005f;
    EXPECT_TRUE(m3 == n3);
    n3.Elements[4] = 0.0002f;
    EXPECT_TRUE(m3 != n3);
}

TEST(Matrix4, TransposeSwapsRowsAndColumns)
{
    const Matrix4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const Matrix4 t = m.Transposed();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.Elements[4 * r + c], m.Elements[4 * c + r]);
    Matrix4 n = m;
    // In place: the matrix itself comes back, so calls chain.
    EXPECT_EQ(&n.Transpose(), &n);
    EXPECT_TRUE(ElementsEqual(n, t));
    EXPECT_TRUE(ElementsEqual(n.Transpose().Transpose(), t));
}

TEST(Matrix4, InverseOfRandomMatricesGivesTheIdentity)
{
    std::mt19937 rng(11);
    int inverted = 0;
    for (int i = 0; i < 200; ++i)
    {
        const Matrix4 m = RandomMatrix(rng);
        // Badly conditioned draws would need a looser tolerance than float can give.
        if (std::fabs(m.Determinant()) < 0.5f)
            continue;
        ++inverted;
        EXPECT_EQ(m.Inversed() * m, Matrix4::identity) << m;
        EXPECT_EQ(m * m.Inversed(), Matrix4::identity) << m;
    }
    // Makes sure that the skip above has not left the test almost empty: over half of the 200
    // draws must count.
    EXPECT_GT(inverted, 100);
}

TEST(Matrix4, InverseOfKnownAndSingularMatrices)
{
    EXPECT_EQ(Matrix4::Translate(1, 2, 3).Inversed(), Matrix4::Translate(-1, -2, -3));
    EXPECT_EQ(Matrix4::RotateY(0.7f).Inversed(), Matrix4::RotateY(-0.7f));

    // In place: the matrix itself comes back, inverted or (singular) unchanged.
    Matrix4 k = Matrix4::Translate(1, 2, 3);
    EXPECT_EQ(&k.Inverse(), &k);
    EXPECT_EQ(k, Matrix4::Translate(-1, -2, -3));
    // k, already Translate(-1, -2, -3), goes back to Translate(1, 2, 3); transposing then moves 1,
    // 2, 3 from the last column into the last row.
    EXPECT_EQ(k.Inverse().Transpose(), Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));

    const Matrix4 singular = Matrix4::Scale(0);
    Matrix4 m = singular;
    EXPECT_EQ(&m.Inverse(), &m);
    EXPECT_TRUE(ElementsEqual(m, singular));
    // A singular matrix comes back unchanged, so a caller who must know has to look at the
    // determinant.
    EXPECT_TRUE(ElementsEqual(singular.Inversed(), singular));

    // Two equal rows.
    const Matrix4 rankDeficient(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(rankDeficient.Determinant(), 0.0f);
    EXPECT_TRUE(ElementsEqual(rankDeficient.Inversed(), rankDeficient));
}

TEST(Matrix4, Determinant)
{
    EXPECT_EQ(Matrix4::identity.Determinant(), 1.0f);
    EXPECT_FLOAT_EQ(Matrix4::Scale(2, 3, 4).Determinant(), 24.0f);
    EXPECT_NEAR(Matrix4::Rotate(Vector3(0, 0.6f, 0.8f), 1.1f).Determinant(), 1.0f, 1e-5f);
    // A row swap flips the sign.
    const Matrix4 swapped(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(swapped.Determinant(), -1.0f);
}

// Single-axis builders turn by -a, the axis form by +a.
struct RotationCase
{
    const char* name;
    Matrix4 matrix;
    Vector3 input;
    Vector3 expected;
};

TEST(Matrix4, RotationSigns)
{
    const float h = k_Pi / 2;
    // A quarter turn shows the sign: RotateZ takes +x to -y, while the axis form about z takes +x
    // to +y.
    const RotationCase cases[] = {
        {"RotateZ turns clockwise", Matrix4::RotateZ(h), {1, 0, 0}, {0, -1, 0}},
        {"RotateX turns clockwise", Matrix4::RotateX(h), {0, 1, 0}, {0, 0, -1}},
        {"RotateY turns clockwise", Matrix4::RotateY(h), {0, 0, 1}, {-1, 0, 0}},
        {"axis z turns counter-clockwise", Matrix4::Rotate(Vector3::unit_z, h), {1, 0, 0}, {0, 1, 0}},
        {"axis x turns counter-clockwise", Matrix4::Rotate(Vector3::unit_x, h), {0, 1, 0}, {0, 0, 1}},
        {"axis y turns counter-clockwise", Matrix4::Rotate(0, 1, 0, h), {0, 0, 1}, {1, 0, 0}},
        {"RotateY as used for headings", Matrix4::RotateY(0.3f), {1, 0, 0}, {std::cos(0.3f), 0, std::sin(0.3f)}},
    };
    for (const RotationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_MATH_NEAR(c.matrix * c.input, c.expected);
    }

    for (float a : {0.4f, -1.3f, 2.9f})
    {
        EXPECT_EQ(Matrix4::RotateX(a), Matrix4::Rotate(Vector3::unit_x, -a));
        EXPECT_EQ(Matrix4::RotateY(a), Matrix4::Rotate(Vector3::unit_y, -a));
        EXPECT_EQ(Matrix4::RotateZ(a), Matrix4::Rotate(Vector3::unit_z, -a));
    }
}

TEST(Matrix4, AxisAngleUsesTheAxisAsPassed)
{
    const Matrix4 m = Matrix4::Rotate(Vector3(0, 0, 2), 0.0f);
    // c = 1, s = 0, t = 0: the unnormalized axis only shows through t and s.
    EXPECT_EQ(m, Matrix4::identity);
    const Matrix4 n = Matrix4::Rotate(Vector3(0, 0, 2), k_Pi);
    // For the angle pi, c = -1 and t = 1 - c = 2, so z * z * t + c = 4 * 2 - 1 = 7; a unit axis
    // would give 1.
    EXPECT_NEAR(n.Elements[10], 2.0f * 4.0f - 1.0f, 1e-5f);
}

TEST(Matrix4, EulerFormIsZYXOfTheSingleAxisBuilders)
{
    const float x = 0.3f, y = -0.8f, z = 1.2f;
    EXPECT_EQ(Matrix4::Rotate(x, 0, 0), Matrix4::RotateX(x));
    EXPECT_EQ(Matrix4::Rotate(0, y, 0), Matrix4::RotateY(y));
    EXPECT_EQ(Matrix4::Rotate(0, 0, z), Matrix4::RotateZ(z));
    // The rightmost factor acts first, so a vector is turned about x, then y, then z.
    const Matrix4 composed = Matrix4::RotateZ(z) * Matrix4::RotateY(y) * Matrix4::RotateX(x);
    EXPECT_EQ(Matrix4::Rotate(x, y, z), composed);
    EXPECT_EQ(Matrix4::Rotate(Vector3(x, y, z)), composed);
    EXPECT_NE(Matrix4::Rotate(x, y, z), Matrix4::RotateX(x) * Matrix4::RotateY(y) * Matrix4::RotateZ(z));
}

TEST(Matrix4, PerspectiveMapsNearToZeroAndFarToOne)
{
    const Matrix4 p = Matrix4::PerspectiveFovRH(k_Pi / 2, 1, 1, 100);
    // The scale is 1 / tan(pi / 4) = 1; both depth terms are 100 / (1 - 100), as far and near *
    // far are equal when near is 1. The -1 in row 3 puts -z into w.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 100.0f / -99.0f, 100.0f / -99.0f, 0, 0, -1, 0};
    EXPECT_TRUE(MathExpect::Near(p.Elements, expected, 16, 1e-5f));

    const Matrix4 q = Matrix4::PerspectiveFovRH(1.0f, 16.0f / 9.0f, 0.5f, 250.0f);
    const Vector4 nearPoint = q * Vector4(0.1f, -0.2f, -0.5f, 1);
    const Vector4 farPoint = q * Vector4(3, 7, -250.0f, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(nearPoint.w, 0.5f);
    EXPECT_FLOAT_EQ(q.Elements[0] * (16.0f / 9.0f), q.Elements[5]);
}

struct OrthoCase
{
    const char* name;
    float width, height, near, far;
    float e0, e5, e10, e14;
};

TEST(Matrix4, OrthographicKeepsTheNearTermInRowThree)
{
    // The second case works out as 2 / 2 = 1 for e0 and e5, 1 / (0.5 - 10.5) = -0.1 for e10 and
    // 0.5 / (0.5 - 10.5) = -0.05 for e14.
    const OrthoCase cases[] = {
        {"screen, near 0", 800, 600, 0, 1, 0.0025f, 1.0f / 300.0f, -1, 0},
        {"offset near", 2, 2, 0.5f, 10.5f, 1, 1, -0.1f, -0.05f},
    };
    for (const OrthoCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Matrix4 m = Matrix4::OrthogonalRH(c.width, c.height, c.near, c.far);
        const float expected[16] = {c.e0, 0, 0, 0, 0, c.e5, 0, 0, 0, 0, c.e10, 0, 0, 0, c.e14, 1};
        EXPECT_TRUE(MathExpect::Near(m.Elements, expected, 16, 1e-6f));
        // A near term here, in the last column, would shift the depth of a point; at index 14 it
        // feeds w through z instead.
        EXPECT_EQ(m.Elements[11], 0.0f);
        EXPECT_EQ(m.Elements[15], 1.0f);
        // Content drawn at z = 0 keeps depth 0 and w = 1 whatever near is.
        const Vector4 onScreen = m * Vector4(c.width / 4, -c.height / 4, 0, 1);
        EXPECT_EQ(onScreen.z, 0.0f);
        EXPECT_FLOAT_EQ(onScreen.w, 1.0f);
        EXPECT_FLOAT_EQ(onScreen.x, 0.5f);
        EXPECT_FLOAT_EQ(onScreen.y, -0.5f);
    }
}

TEST(Matrix4, LookAtTakesADirection)
{
    // The second argument is where the camera looks, not a point to look at; the camera at z = 5
    // faces -z, so the world origin lies 5 ahead, at view z = -5.
    const Matrix4 view = Matrix4::LookAtRH(Vector3(0, 0, 5), Vector3(0, 0, -1), Vector3(0, 1, 0));
    EXPECT_MATH_NEAR(view * Vector3(0, 0, 5), Vector3(0, 0, 0));
    EXPECT_MATH_NEAR(view * Vector3(0, 0, 0), Vector3(0, 0, -5));
    // Right, up and back of the camera become x, y and z.
    EXPECT_MATH_NEAR(view * Vector3(1, 0, 5), Vector3(1, 0, 0));
    EXPECT_MATH_NEAR(view * Vector3(0, 1, 5), Vector3(0, 1, 0));

    const Vector3 eye(2, 3, 4);
    const Matrix4 side = Matrix4::LookAtRH(eye, Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_MATH_NEAR(side * (eye + Vector3(7, 0, 0)), Vector3(0, 0, -7));
    // Facing +x with +y up, the camera's right is (1, 0, 0) x (0, 1, 0) = (0, 0, 1), so world +z
    // becomes view +x.
    EXPECT_MATH_NEAR(side * (eye + Vector3(0, 0, 1)), Vector3(1, 0, 0));
}

TEST(Matrix4, TRSScalesThenRotatesThenTranslates)
{
    const Vector3 t(1, 2, 3), s(2, 3, 4);
    const Matrix4 plain = Matrix4::TRS(t, Quaternion::identity, s);
    EXPECT_EQ(plain, Matrix4::Translate(t) * Matrix4::Scale(s));
    EXPECT_EQ(plain.Elements[0], 2.0f);
    // The translation is not scaled: it stays 1, not 1 * 2.
    EXPECT_EQ(plain.Elements[3], 1.0f);

    const Quaternion q = Quaternion::Rotate(Vector3(0, 0.6f, 0.8f), 0.9f);
    EXPECT_EQ(Matrix4::TRS(t, q, s), Matrix4::Translate(t) * ToMatrix4(q) * Matrix4::Scale(s));
    EXPECT_MATH_NEAR(Matrix4::TRS(t, q, s) * Vector3(1, 1, 1), q * Vector3(2, 3, 4) + t);
}

TEST(Matrix4, BasisPlacesColumns)
{
    const Matrix4 m = Matrix4::Basis(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    // The point's parts weigh the columns: 1 * (1, 0, 0) + 2 * (0, 0, 1) + 3 * (0, 1, 0) = (1, 3,
    // 2).
    EXPECT_EQ(m * Vector3(1, 2, 3), Vector3(1, 3, 2));
    const Matrix4 n = Matrix4::Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9));
    EXPECT_TRUE(ElementsEqual(n, Matrix4(1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1)));
}

TEST(Matrix3, ArithmeticAndDeterminant)
{
    EXPECT_EQ(Matrix3::Determinant(Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 10)), -3.0f);
    EXPECT_EQ(Matrix3::Determinant(Matrix3(2, 0, 0, 0, 3, 0, 0, 0, 4)), 24.0f);

    Matrix3 i;
    // Matrix3's Identity is static and fills its argument; Matrix4's is a member that fills the
    // object.
    Matrix3::Identity(i);
    EXPECT_EQ(i, Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1));
    const Matrix3 a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    EXPECT_EQ(a * i, a);
    EXPECT_EQ(a * Vector3(1, 0, -1), Vector3(-2, -2, -3));
    // Row times column: element (0, 1) of a·a.
    EXPECT_EQ((a * a).Elements[1], 1 * 2 + 2 * 5 + 3 * 8.0f);
    Matrix3 b = a;
    b *= a;
    EXPECT_EQ(b, a * a);
    EXPECT_EQ((a + a) / 2.0f, a);
    EXPECT_EQ((a - a), Matrix3());
    b = a;
    b += a;
    b -= a;
    b *= 3.0f;
    b /= 3.0f;
    EXPECT_EQ(b, a);
    b.Zero();
    EXPECT_EQ(b, Matrix3());
}

TEST(Matrix3, InverseIsNotAvailable)
{
    // Nines in out, unlike zeros or an identity, show whether the failing call wrote to it.
    Matrix3 out(9, 9, 9, 9, 9, 9, 9, 9, 9);
    const Matrix3 before = out;
    Matrix3 in;
    Matrix3::Identity(in);
    // The throw is a plain string, so a handler for std::exception would not catch it.
    EXPECT_THROW(Matrix3::Inverse(out, in), const char*);
    EXPECT_EQ(out, before);
    // EXPECT_THROW checks the type alone, so a second call is needed to read the text.
    try
    {
        Matrix3::Inverse(out, in);
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "Not yet implemented!");
    }
}
