/*
 * Brings plane coefficients to a unit normal: (0, 0, 2, 6) becomes (0, 0, 1, 3).
 */
#include "ZRV_Math/Plane.h"

#include <cmath>

namespace ZRV_Math
{
void Plane::Normalize()
{
    const float length = std::sqrt(a * a + b * b + c * c);
    if (length == 0.0f)
        return;
    const float k = 1.0f / length;
    a *= k;
    b *= k;
    c *= k;
    d *= k;
}
}
