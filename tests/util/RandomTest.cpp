/*
 * Draws from the shared generator and judges the results by replay, range and average. Every test
 * calls Seed before its first draw, as the state is global and the outcome would otherwise depend
 * on the tests run earlier.
 */
#include "Util/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <vector>

using Vireo::Random;

TEST(Random, SameSeedSameDraws)
{
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 32; ++i)
        {
            values.push_back(Random::Float(-5.0f, 5.0f));
            values.push_back(Random::Int(0, 1000));
            // rand() is drawn too, so equal lists also require Seed to restart the C library's
            // sequence.
            values.push_back(std::rand());
        }
        return values;
    };
    Random::Seed(1234);
    std::vector<double> first = draw();
    Random::Seed(1234);
    EXPECT_EQ(draw(), first);
    Random::Seed(1235);
    EXPECT_NE(draw(), first);
}

TEST(Random, FloatStaysBetweenItsBounds)
{
    Random::Seed(7);
    struct Range
    {
        float low, high;
    };
    const Range ranges[] = {{0.0f, 1.0f}, {10.0f, 100.0f}, {-3.0f, -2.0f}, {2.0f, 1.0f}, {0.0f, FLT_MAX}, {-FLT_MAX, FLT_MAX}};
    for (const Range& r : ranges)
    {
        float lo = std::min(r.low, r.high), hi = std::max(r.low, r.high);
        // A double, as 10000 draws near FLT_MAX would overflow a float sum.
        double sum = 0;
        for (int i = 0; i < 10000; ++i)
        {
            float v = Random::Float(r.low, r.high);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        // The mean sits near the middle (a uniform draw, not a clumped one).
        double middle = (double(lo) + double(hi)) / 2, width = double(hi) - double(lo);
        // For 10..100 the mean must fall within 1.8 of 55; its standard error there is about 0.26,
        // so chance alone hardly fails this.
        EXPECT_NEAR(sum / 10000, middle, width * 0.02) << r.low << ".." << r.high;
    }
    EXPECT_EQ(Random::Float(4.0f, 4.0f), 4.0f);
}

TEST(Random, IntCoversBothBoundsEvenly)
{
    Random::Seed(99);
    int counts[8] = {};
    for (int i = 0; i < 80000; ++i)
    {
        int v = Random::Int(0, 7);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 7);
        ++counts[v];
    }
    // Each value is expected 80000 / 8 = 10000 times with a standard deviation near 94, so 500
    // allows for chance but not for a bound drawn half as often.
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 500);

    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 1000; ++i)
    {
        int v = Random::Int(0, 1);
        sawLow |= v == 0;
        sawHigh |= v == 1;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Int(5, 5), 5);
    for (int i = 0; i < 1000; ++i)
    {
        int reversed = Random::Int(3, -3);
        ASSERT_GE(reversed, -3);
        ASSERT_LE(reversed, 3);
        (void)Random::Int(INT_MIN, INT_MAX); // the full span must not overflow
    }
}
