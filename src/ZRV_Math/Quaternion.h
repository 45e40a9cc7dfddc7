#pragma once

#include "ZRV_Math/Vector3.h"

namespace ZRV_Math
{
// Rotation as a quaternion stored scalar first (w, x, y, z). A unit q turns counter-clockwise by
// 2·acos(w) about (x, y, z), applied as q·v·conj(q). Most operations assume unit length.
// Note: q * r is the Hamilton product q·r, but q *= r stores r·q; q * float is a power, not a scale.
struct Quaternion
{
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const Quaternion identity;

    // The identity (1, 0, 0, 0).
    constexpr Quaternion() = default;
    constexpr Quaternion(float inW, float inX, float inY, float inZ) : w(inW), x(inX), y(inY), z(inZ) {}
    // Rotation by angle (radians) about the axis as passed in; the axis is not normalized.
    Quaternion(float angle, const Vector3& axis);
    // Euler angles (radians): x applies first, then z, then y (same as ToQuaternion(x, y, z)).
    Quaternion(float eulerX, float eulerY, float eulerZ);

    constexpr void Set(float inW, float inX, float inY, float inZ) { w = inW; x = inX; y = inY; z = inZ; }
    constexpr void Identity() { Set(1.0f, 0.0f, 0.0f, 0.0f); }

    constexpr Quaternion operator+(const Quaternion& r) const { return {w + r.w, x + r.x, y + r.y, z + r.z}; }
    constexpr Quaternion operator-(const Quaternion& r) const { return {w - r.w, x - r.x, y - r.y, z - r.z}; }
    constexpr Quaternion& operator+=(const Quaternion& r) { w += r.w; x += r.x; y += r.y; z += r.z; return *this; }
    constexpr Quaternion& operator-=(const Quaternion& r) { w -= r.w; x -= r.x; y -= r.y; z -= r.z; return *this; }

    // Hamilton product this·r: applied to vectors it rotates by r first, then by this.
    constexpr Quaternion operator*(const Quaternion& r) const
    {
        return {w * r.w - x * r.x - y * r.y - z * r.z,
                w * r.x + x * r.w + y * r.z - z * r.y,
                w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x};
    }
    // this = r·this: the operand order is the reverse of operator*.
    constexpr Quaternion& operator*=(const Quaternion& r) { *this = r * *this; return *this; }

    // v rotated by this: the vector part of q·(0, v)·conj(q); this is not normalized first.
    constexpr Vector3 operator*(const Vector3& v) const
    {
        // Expanded product: (w² - u·u)·v + 2(u·v)·u + 2w·(u × v), exact for any length of q.
        const Vector3 u(x, y, z);
        const float uv2 = 2.0f * u.Dot(v);
        const float s = w * w - u.Dot(u);
        const Vector3 c = u.Cross(v);
        const float w2 = 2.0f * w;
        return {s * v.x + uv2 * u.x + w2 * c.x, s * v.y + uv2 * u.y + w2 * c.y, s * v.z + uv2 * u.z + w2 * c.z};
    }

    // This raised to the power t (the angle times t); near-identity rotations (|w| > 0.9999) stay unchanged.
    Quaternion operator*(float t) const { return Scaled(t); }
    Quaternion& operator*=(float t) { return Scale(t); }
    Quaternion Scaled(float t) const;
    Quaternion& Scale(float t);

    // Exact comparison of all four components.
    constexpr bool operator==(const Quaternion& r) const { return w == r.w && x == r.x && y == r.y && z == r.z; }
    constexpr bool operator!=(const Quaternion& r) const { return !(*this == r); }

    constexpr float Dot(const Quaternion& r) const { return w * r.w + x * r.x + y * r.y + z * r.z; }
    float Length() const;
    constexpr float LengthSq() const { return Dot(*this); }
    // Divides by the length; a zero quaternion becomes the identity.
    void Normalize();
    Quaternion Normalized() const;
    // Conjugate in place: the inverse only of a unit quaternion.
    constexpr Quaternion& Invert() { x = -x; y = -y; z = -z; return *this; }
    constexpr Quaternion Inverted() const { return {w, -x, -y, -z}; }
    // This becomes r scaled by the four-component dot product of this and r.
    Quaternion& Project(const Quaternion& r);
    Quaternion Projected(const Quaternion& r) const;
    // 2·acos(w), or 0 when |w| exceeds 1.
    float GetAngle() const;
    // (x, y, z)/sqrt(1 - w²), or (1, 0, 0) when 1 - w² <= 0.
    Vector3 GetAxis() const;

    // Counter-clockwise rotations by a (radians) about one axis.
    static Quaternion RotateX(float a);
    static Quaternion RotateY(float a);
    static Quaternion RotateZ(float a);
    // Rotation by a about a unit axis; an axis whose squared length is 0.01 or more off 1 gives the identity.
    static Quaternion Rotate(const Vector3& axis, float a);
    // Euler angles: x first, then z, then y.
    static Quaternion Rotate(float x, float y, float z);
};

// (w, -x, -y, -z).
constexpr Quaternion Conjugate(const Quaternion& q) { return q.Inverted(); }
// Spherical interpolation along the shorter arc; the result is not normalized and t is not clamped.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Component-wise (b - a)·t + a, then normalized (identity for a zero result); no shortest-arc flip.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
}

// The rotation conversions belong with the type: ToMatrix4, ToQuaternion, ToEuler, ToAxisAngle.
#include "ZRV_Math/Rotation.h"
