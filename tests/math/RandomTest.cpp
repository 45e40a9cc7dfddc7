#include "ZRV_Math/Random.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(Random, StaysInFifteenBitsAndFollowsTheSeed)
{
    std::srand(7);
    int first[64];
    for (int& v : first)
    {
        v = ZRV_Math::RandomInt();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, ZRV_Math::k_RandomMax);
    }
    std::srand(7);
    for (int v : first)
        EXPECT_EQ(v, ZRV_Math::RandomInt());
}
