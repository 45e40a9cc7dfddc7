#pragma once

#include <cmath>

namespace ZRV_Math
{
struct Vector4;
struct Matrix4;

// Three-component float vector: positions, directions, scales. Layout (x, y, z) is part of the interface.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 unit_x;
    static const Vector3 unit_y;
    static const Vector3 unit_z;

    constexpr Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Takes x, y, z; w is dropped.
    constexpr Vector3(const Vector4& v);

    // Sets every component to s.
    constexpr Vector3& operator=(float s) { x = y = z = s; return *this; }

    constexpr void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }
    // Adds (inX, inY, inZ) in place.
    constexpr Vector3& Add(float inX, float inY, float inZ) { x += inX; y += inY; z += inZ; return *this; }

    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    // Component-wise product in place.
    constexpr Vector3& operator*=(const Vector3& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }
    constexpr Vector3& operator+=(float s) { x += s; y += s; z += s; return *this; }
    constexpr Vector3& operator-=(float s) { x -= s; y -= s; z -= s; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Multiplies by 1/s, computed once.
    constexpr Vector3& operator/=(float s) { const float k = 1.0f / s; x *= k; y *= k; z *= k; return *this; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    // Component-wise product, not a dot product.
    constexpr Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    // Component-wise quotient.
    constexpr Vector3 operator/(const Vector3& o) const { return {x / o.x, y / o.y, z / o.z}; }
    constexpr Vector3 operator+(float s) const { return {x + s, y + s, z + s}; }
    constexpr Vector3 operator-(float s) const { return {x - s, y - s, z - s}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { const float k = 1.0f / s; return {x * k, y * k, z * k}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }

    // Exact comparison, no tolerance.
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

    constexpr float Dot(float ox, float oy, float oz) const { return x * ox + y * oy + z * oz; }
    constexpr float Dot(const Vector3& o) const { return Dot(o.x, o.y, o.z); }
    // Right-handed this x o.
    constexpr Vector3 Cross(const Vector3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }

    float Length() const { return std::sqrt(LengthSq()); }
    constexpr float LengthSq() const { return x * x + y * y + z * z; }
    float Distance(float ox, float oy, float oz) const { return Vector3(x - ox, y - oy, z - oz).Length(); }
    float Distance(const Vector3& o) const { return Distance(o.x, o.y, o.z); }
    constexpr float DistanceSq(float ox, float oy, float oz) const { return Vector3(x - ox, y - oy, z - oz).LengthSq(); }
    constexpr float DistanceSq(const Vector3& o) const { return DistanceSq(o.x, o.y, o.z); }

    // Scales to unit length when the squared length exceeds 0.001; shorter vectors stay as they are.
    void Normalize()
    {
        float length;
        Normalize(&length);
    }
    // As Normalize; writes the length, or the squared length when the vector was left unchanged.
    void Normalize(float* outLength)
    {
        const float q = LengthSq();
        if (q > 0.001f)
        {
            const float length = std::sqrt(q);
            const float k = 1.0f / length;
            x *= k;
            y *= k;
            z *= k;
            *outLength = length;
        }
        else
            *outLength = q;
    }
    Vector3 Normalized() const { Vector3 v = *this; v.Normalize(); return v; }
    Vector3 Normalized(float* outLength) const { Vector3 v = *this; v.Normalize(outLength); return v; }

    // Outer product v·vT in the upper-left 3x3 block; element 15 is 1.
    Matrix4 Tensor() const;
};

constexpr Vector3 operator+(float s, const Vector3& v) { return {v.x + s, v.y + s, v.z + s}; }
constexpr Vector3 operator-(float s, const Vector3& v) { return {s - v.x, s - v.y, s - v.z}; }
constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(float s, const Vector3& v) { return {s / v.x, s / v.y, s / v.z}; }

// (b - a)·t + a; t is not clamped.
constexpr float Lerp(float a, float b, float t) { return (b - a) * t + a; }
constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t)
{
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
// Spherical interpolation of two unit directions; the result is not renormalized and t is not clamped.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
}


// The constructor from a Vector4, Tensor and the products with a Matrix4 need those types complete.
#include "ZRV_Math/Vector4.h"
