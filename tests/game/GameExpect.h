// Checks shared by the game suites.
#pragma once

#include "ZRV_Math/Vector3.h"

#include <gtest/gtest.h>

namespace Vireo::Test
{
// Each component within `tolerance` of the expected one.
inline void ExpectNear(const ZRV_Math::Vector3& actual, const ZRV_Math::Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}
