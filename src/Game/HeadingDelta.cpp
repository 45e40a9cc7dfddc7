#include "Game/HeadingDelta.h"

#include <cmath>
#include <cstdint>

namespace Vireo
{
namespace
{
// Whole degrees, truncated toward zero, in single precision as the turn rate expects.
std::int32_t WholeDegrees(float radians)
{
    return static_cast<std::int32_t>(radians * 180.0f * 0.318309873f);
}
}

float Heading(float x, float z)
{
    return std::atan2(z, x);
}

float HeadingDelta(float to, float from)
{
    const std::int32_t d = WholeDegrees(to) - WholeDegrees(from);
    const std::int32_t r = ((d % 360) + 540) % 360;
    return static_cast<float>(180 - r) * 3.14159274f * 0.00555555569f;
}
}
