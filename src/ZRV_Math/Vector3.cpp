/*
 * Defines the shared constant vectors, the outer product and interpolation along the arc between
 * two directions.
 */
#include "ZRV_Math/Vector3.h"

#include "ZRV_Math/Matrix4.h"

#include <algorithm>
#include <cmath>

namespace ZRV_Math
{
constinit const Vector3 Vector3::zero(0.0f, 0.0f, 0.0f);
constinit const Vector3 Vector3::one(1.0f, 1.0f, 1.0f);
constinit const Vector3 Vector3::unit_x(1.0f, 0.0f, 0.0f);
constinit const Vector3 Vector3::unit_y(0.0f, 1.0f, 0.0f);
constinit const Vector3 Vector3::unit_z(0.0f, 0.0f, 1.0f);

Matrix4 Vector3::Tensor() const
{
    return Matrix4(x * x, x * y, x * z, 0.0f,
                   x * y, y * y, y * z, 0.0f,
                   x * z, y * z, z * z, 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t)
{
    // Rounding can take the dot product of unit vectors past 1, where acos returns NaN.
    const float d = std::clamp(a.Dot(b), -1.0f, 1.0f);
    const float theta = std::acos(d) * t;
    // The part of b orthogonal to a; for (anti)parallel inputs it stays short and unnormalized.
    Vector3 r = b - a * d;
    r.Normalize();
    // a and r are perpendicular axes of the arc's plane: from unit_x to unit_y, t = 0.5 gives
    // (0.7071, 0.7071, 0).
    return a * std::cos(theta) + r * std::sin(theta);
}
}
