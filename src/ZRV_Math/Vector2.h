#pragma once

#include <cmath>

namespace ZRV_Math
{
// Two-component float vector; a plain value whose layout (x, y) crosses library boundaries.
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}

    // Sets both components to s.
    constexpr Vector2& operator=(float s) { x = y = s; return *this; }

    constexpr void Set(float inX, float inY) { x = inX; y = inY; }
    // Adds (inX, inY) in place.
    constexpr Vector2& Add(float inX, float inY) { x += inX; y += inY; return *this; }

    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator+=(float s) { x += s; y += s; return *this; }
    constexpr Vector2& operator-=(float s) { x -= s; y -= s; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Multiplies by 1/s, computed once.
    constexpr Vector2& operator/=(float s) { const float k = 1.0f / s; x *= k; y *= k; return *this; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    // Component-wise product, not a dot product.
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator+(float s) const { return {x + s, y + s}; }
    constexpr Vector2 operator-(float s) const { return {x - s, y - s}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { const float k = 1.0f / s; return {x * k, y * k}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }

    // Exact comparison, no tolerance.
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    constexpr float Dot(float ox, float oy) const { return x * ox + y * oy; }
    constexpr float Dot(const Vector2& o) const { return Dot(o.x, o.y); }
    // The scalar x*o.y - y*o.x (z of the 3-D cross product).
    constexpr float Cross(float ox, float oy) const { return x * oy - y * ox; }
    constexpr float Cross(const Vector2& o) const { return Cross(o.x, o.y); }

    float Length() const { return std::sqrt(LengthSq()); }
    constexpr float LengthSq() const { return x * x + y * y; }
    float Distance(float ox, float oy) const { return Vector2(x - ox, y - oy).Length(); }
    float Distance(const Vector2& o) const { return Distance(o.x, o.y); }
    constexpr float DistanceSq(float ox, float oy) const { return Vector2(x - ox, y - oy).LengthSq(); }
    constexpr float DistanceSq(const Vector2& o) const { return DistanceSq(o.x, o.y); }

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
            *outLength = length;
        }
        else
            *outLength = q;
    }
    Vector2 Normalized() const { Vector2 v = *this; v.Normalize(); return v; }
    Vector2 Normalized(float* outLength) const { Vector2 v = *this; v.Normalize(outLength); return v; }

    // Projection onto o in place; o must not be zero.
    constexpr Vector2& ProjectOnto(float ox, float oy) { *this = ProjectedOnto(ox, oy); return *this; }
    constexpr Vector2& ProjectOnto(const Vector2& o) { return ProjectOnto(o.x, o.y); }
    constexpr Vector2 ProjectedOnto(float ox, float oy) const
    {
        const float k = Dot(ox, oy) / (ox * ox + oy * oy);
        return {ox * k, oy * k};
    }
    constexpr Vector2 ProjectedOnto(const Vector2& o) const { return ProjectedOnto(o.x, o.y); }

    // Reflection across the line through o in place; o must not be zero.
    constexpr Vector2& Reflect(float ox, float oy) { *this = Reflected(ox, oy); return *this; }
    constexpr Vector2& Reflect(const Vector2& o) { return Reflect(o.x, o.y); }
    constexpr Vector2 Reflected(float ox, float oy) const { return ProjectedOnto(ox, oy) * 2.0f - *this; }
    constexpr Vector2 Reflected(const Vector2& o) const { return Reflected(o.x, o.y); }

    constexpr Vector2& Scale(float sx, float sy) { x *= sx; y *= sy; return *this; }
    constexpr Vector2 Scaled(float sx, float sy) const { return {x * sx, y * sy}; }
};
}
