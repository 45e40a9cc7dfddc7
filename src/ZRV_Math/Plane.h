#pragma once

#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

namespace ZRV_Math
{
// The plane a·x + b·y + c·z + d = 0 with normal (a, b, c); normalized, DotCoord is the signed distance.
struct Plane
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(float inA, float inB, float inC, float inD) : a(inA), b(inB), c(inC), d(inD) {}
    constexpr Plane(const Vector3& normal, float inD) : a(normal.x), b(normal.y), c(normal.z), d(inD) {}
    constexpr Plane(const Vector4& v) : a(v.x), b(v.y), c(v.z), d(v.w) {}

    // Scales all four coefficients to a unit normal; a zero normal leaves the plane unchanged.
    void Normalize();
    constexpr float Dot(const Vector4& v) const { return a * v.x + b * v.y + c * v.z + d * v.w; }
    constexpr float DotCoord(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
};
}
