#pragma once

#include "ZRV_Math/Vector3.h"

#include <cmath>

namespace ZRV_Math
{
// Four-component float vector: homogeneous points and directions, RGBA colours, axis-angle pairs.
// Length, LengthSq, Dot and Normalize work on x, y, z only.
struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 unit_x;
    static const Vector4 unit_y;
    static const Vector4 unit_z;
    static const Vector4 unit_w;

    constexpr Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    constexpr Vector4(const Vector3& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    // Sets every component, w included, to s.
    constexpr Vector4& operator=(float s) { x = y = z = w = s; return *this; }

    constexpr void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }

    constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vector4& operator+=(float s) { x += s; y += s; z += s; w += s; return *this; }
    constexpr Vector4& operator-=(float s) { x -= s; y -= s; z -= s; w -= s; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    // Multiplies by 1/s, computed once.
    constexpr Vector4& operator/=(float s)
    {
        const float k = 1.0f / s;
        x *= k; y *= k; z *= k; w *= k;
        return *this;
    }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    // Component-wise product, not a dot product.
    constexpr Vector4 operator*(const Vector4& o) const { return {x * o.x, y * o.y, z * o.z, w * o.w}; }
    constexpr Vector4 operator+(float s) const { return {x + s, y + s, z + s, w + s}; }
    constexpr Vector4 operator-(float s) const { return {x - s, y - s, z - s, w - s}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { const float k = 1.0f / s; return {x * k, y * k, z * k, w * k}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }

    // Exact comparison of all four components, no tolerance.
    constexpr bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

    // x, y, z only: w takes no part.
    constexpr float Dot(const Vector4& o) const { return x * o.x + y * o.y + z * o.z; }
    float Length() const { return std::sqrt(LengthSq()); }
    constexpr float LengthSq() const { return x * x + y * y + z * z; }

    // Normalizes x, y, z when their squared length exceeds 0.001; w is never changed.
    void Normalize()
    {
        const float q = LengthSq();
        if (q > 0.001f)
        {
            const float k = 1.0f / std::sqrt(q);
            x *= k;
            y *= k;
            z *= k;
        }
    }

    // Cross product of the x, y, z parts; w of the result is 0.
    constexpr Vector4 Cross(const Vector4& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x, 0.0f};
    }
    // Four-dimensional cross product of this, b and c: orthogonal to all three.
    Vector4 Cross(const Vector4& b, const Vector4& c) const;
};

constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}
}

// Complete Matrix4 for Vector3::Tensor and the vector-matrix products of every caller of the vector headers.
#include "ZRV_Math/Matrix4.h"
