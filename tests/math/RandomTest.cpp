/*
 * Checks the random helpers by reseeding std::rand and replaying its sequence, which shows how
 * many draws a helper takes and in what order. The generator state is global, so each test that
 * draws seeds it first.
 */
#include "MathExpect.h"

#include <cstdlib>

using namespace ZRV_Math;

TEST(Random, StaysInFifteenBitsAndFollowsTheSeed)
{
    std::srand(7);
    int first[256];
    for (int& v : first)
    {
        v = RandomInt();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, k_RandomMax);
    }
    std::srand(7);
    for (int v : first)
        EXPECT_EQ(v, RandomInt());
}

TEST(Random, RangeBoundsAreInclusiveInEitherOrder)
{
    std::srand(42);
    // Equal bounds must give that exact value, with no rounding drift.
    EXPECT_EQ(RandomRange(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 2000; ++i)
    {
        const float up = RandomRange(1.0f, 5.0f);
        EXPECT_GE(up, 1.0f);
        EXPECT_LE(up, 5.0f);
        const float down = RandomRange(5.0f, 1.0f);
        EXPECT_GE(down, 1.0f);
        EXPECT_LE(down, 5.0f);
    }
}

TEST(Random, RangeMapsTheDrawLinearly)
{
    std::srand(9);
    const int draw = RandomInt();
    std::srand(9);
    // The largest draw, 32767, maps to 4 * 1 - 1 = 3, so the upper bound can be reached.
    EXPECT_FLOAT_EQ(RandomRange(-1.0f, 3.0f), -1.0f + float(draw) / 32767.0f * 4.0f);
}

TEST(Random, VectorRangesDrawLastComponentFirst)
{
    std::srand(123);
    const float first = RandomRange(0.0f, 1.0f);
    const float second = RandomRange(0.0f, 1.0f);
    const float third = RandomRange(0.0f, 1.0f);

    std::srand(123);
    const Vector3 v = RandomRange(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // z takes the first draw and x the last. Changing this order would change every vector
    // produced from a given seed.
    EXPECT_EQ(v.z, first);
    EXPECT_EQ(v.y, second);
    EXPECT_EQ(v.x, third);

    std::srand(123);
    const Vector2 p = RandomRange(Vector2(0, 0), Vector2(1, 1));
    EXPECT_EQ(p.y, first);
    EXPECT_EQ(p.x, second);

    std::srand(5);
    for (int i = 0; i < 500; ++i)
    {
        const Vector3 r = RandomRange(Vector3(-1, 10, 3), Vector3(1, 20, 3));
        EXPECT_TRUE(r.x >= -1 && r.x <= 1 && r.y >= 10 && r.y <= 20 && r.z == 3) << r;
    }
}

TEST(Random, NormalIsDeterministic)
{
    // (x, y, z) becomes (-y, x, z). When x and y are both 0 that would return the input, so (0, 0,
    // z) becomes (-z, 0, 0) instead.
    EXPECT_EQ(RandomNormal(Vector3(1, 2, 3)), Vector3(-2, 1, 3));
    EXPECT_EQ(RandomNormal(Vector3(0, 0, 3)), Vector3(-3, 0, 0));
    EXPECT_EQ(RandomNormal(Vector3(0, 0, 0)), Vector3(0, 0, 0));
    // Perpendicular when z is 0.
    EXPECT_EQ(RandomNormal(Vector3(0.5f, -2, 0)).Dot(Vector3(0.5f, -2, 0)), 0.0f);
}
