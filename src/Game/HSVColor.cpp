#include "Game/HSVColor.h"

#include <cmath>

namespace Vireo
{
ZRV_Math::Vector3 HSVToRGB(float h, float s, float v)
{
    using ZRV_Math::Vector3;
    if (s == 0.0f)
        return Vector3(v, v, v);
    const float h6 = h * 0.016666668f;
    const float sector = std::floor(h6);
    const float f = h6 - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    // Compared as a float: a hue too large for an integer, or not a number, takes the last sector.
    if (sector == 0.0f)
        return Vector3(v, t, p);
    if (sector == 1.0f)
        return Vector3(q, v, p);
    if (sector == 2.0f)
        return Vector3(p, v, t);
    if (sector == 3.0f)
        return Vector3(p, q, v);
    if (sector == 4.0f)
        return Vector3(t, p, v);
    return Vector3(v, p, q);
}
}
