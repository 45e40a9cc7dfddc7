/*
 * Implements the quaternion operations that need roots or trigonometry. Building from an axis or
 * Euler angles is handed to the ToQuaternion overloads, and the in-place Scale and Project go
 * through their copying twins. Since w is the cosine of half the turn, angles are halved on the
 * way in and doubled on the way out.
 */
#include "ZRV_Math/Quaternion.h"

#include "ZRV_Math/Rotation.h"

#include <cmath>

namespace ZRV_Math
{
constinit const Quaternion Quaternion::identity(1.0f, 0.0f, 0.0f, 0.0f);

Quaternion::Quaternion(float angle, const Vector3& axis) : Quaternion(ToQuaternion(axis, angle)) {}

Quaternion::Quaternion(float eulerX, float eulerY, float eulerZ)
    : Quaternion(ToQuaternion(eulerX, eulerY, eulerZ))
{
}

Quaternion Quaternion::Scaled(float t) const
{
    // A rotation this small is not scaled: sin(alpha) would be too close to 0.
    if (std::fabs(w) > 0.9999f)
        return *this;
    // The power multiplies the half angle alpha. A 90 degree turn has w = 0.7071, alpha = 45
    // degrees; t = 0.5 gives w = cos(22.5 degrees) = 0.9239, a 45 degree turn.
    const float alpha = std::acos(w);
    const float k = std::sin(alpha * t) / std::sin(alpha);
    return {std::cos(alpha * t), x * k, y * k, z * k};
}

Quaternion& Quaternion::Scale(float t)
{
    *this = Scaled(t);
    return *this;
}

float Quaternion::Length() const
{
    return std::sqrt(LengthSq());
}

void Quaternion::Normalize()
{
    const float q = LengthSq();
    if (q > 0.0f)
    {
        const float length = std::sqrt(q);
        Set(w / length, x / length, y / length, z / length);
    }
    else
        Identity();
}

Quaternion Quaternion::Normalized() const
{
    Quaternion q = *this;
    q.Normalize();
    return q;
}

Quaternion& Quaternion::Project(const Quaternion& r)
{
    *this = Projected(r);
    return *this;
}

Quaternion Quaternion::Projected(const Quaternion& r) const
{
    const float d = Dot(r);
    return {r.w * d, r.x * d, r.y * d, r.z * d};
}

float Quaternion::GetAngle() const
{
    // Rounding can push |w| just past 1, where acos would return NaN.
    if (std::fabs(w) - 1.0f > 0.0f)
        return 0.0f;
    return 2.0f * std::acos(w);
}

Vector3 Quaternion::GetAxis() const
{
    // For a unit quaternion this is the squared sine of the half angle; at 0 there is no axis to
    // recover.
    const float q = 1.0f - w * w;
    if (q <= 0.0f)
        return Vector3::unit_x;
    return Vector3(x, y, z) / std::sqrt(q);
}

Quaternion Quaternion::RotateX(float a)
{
    return {std::cos(a * 0.5f), std::sin(a * 0.5f), 0.0f, 0.0f};
}

Quaternion Quaternion::RotateY(float a)
{
    return {std::cos(a * 0.5f), 0.0f, std::sin(a * 0.5f), 0.0f};
}

Quaternion Quaternion::RotateZ(float a)
{
    return {std::cos(a * 0.5f), 0.0f, 0.0f, std::sin(a * 0.5f)};
}

Quaternion Quaternion::Rotate(const Vector3& axis, float a)
{
    // The negated less-than also sends a NaN axis to the identity.
    if (!(std::fabs(axis.LengthSq() - 1.0f) < 0.01f))
        return identity;
    return ToQuaternion(axis, a);
}

Quaternion Quaternion::Rotate(float x, float y, float z)
{
    return ToQuaternion(x, y, z);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    float c = a.Dot(b);
    float sign = 1.0f;
    if (c < 0.0f)
    {
        // q and -q are the same rotation, so negating b's weight takes the shorter arc.
        c = -c;
        sign = -1.0f;
    }
    float k0 = 1.0f - t;
    float k1 = t;
    // Nearly equal rotations: sin(omega) vanishes, linear weights are as good.
    if (1.0f - c > 0.00001f)
    {
        // The test above also keeps a c rounded past 1 away from acos. With c = 0 and t = 0.5 both
        // weights are 0.7071.
        const float omega = std::acos(c);
        const float sinOmega = std::sin(omega);
        k0 = std::sin((1.0f - t) * omega) / sinOmega;
        k1 = std::sin(t * omega) / sinOmega;
    }
    k1 *= sign;
    return {k0 * a.w + k1 * b.w, k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z};
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion q(Lerp(a.w, b.w, t), Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t));
    q.Normalize();
    return q;
}
}
