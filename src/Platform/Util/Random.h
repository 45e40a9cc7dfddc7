#pragma once

#include <cstdint>

namespace Vireo
{
// The engine's random numbers: its own seedable generator behind Float and
// Int. Seeding also seeds the C generator (srand), which the maths library's
// random values draw from.
class Random
{
public:
    // Seeds from the system's entropy; every run differs.
    static void Initialize();
    // Test hook: the same seed gives the same sequence of draws, here and
    // from the C generator.
    static void Seed(std::uint32_t seed);

    // A value from low to high (either may be the larger one).
    static float Float(float low, float high);
    // An integer from low to high, both included (either may be the larger).
    static int Int(int low, int high);
};
}
