#pragma once

#include "ZRV_Math/Vector3.h"

namespace ZRV_Math
{
struct Matrix4;

// Axis-aligned box as centre and half sizes: spans Origin - HalfExtents to Origin + HalfExtents.
// Half extents are expected to be non-negative.
struct AABB
{
    Vector3 Origin;
    Vector3 HalfExtents;

    constexpr AABB() = default;
    constexpr AABB(const Vector3& origin, const Vector3& halfExtents) : Origin(origin), HalfExtents(halfExtents) {}
    constexpr AABB(float ox, float oy, float oz, const Vector3& halfExtents)
        : Origin(ox, oy, oz), HalfExtents(halfExtents)
    {
    }
    constexpr AABB(const Vector3& origin, float hx, float hy, float hz) : Origin(origin), HalfExtents(hx, hy, hz) {}

    // Grows this box to the smallest box holding both.
    AABB& operator+=(const AABB& other);
    // Corner i (0 to 7): bit 0 picks +x, bit 1 +y, bit 2 +z (minus when clear); (0, 0, 0) for i >= 8.
    Vector3 GetCorner(unsigned i) const;
    // The box enclosing the eight corners transformed as points by m; this box is unchanged.
    AABB Transform(const Matrix4& m) const;
    // As Transform, written into this box; its centre is the old centre transformed by m.
    void Transformed(const Matrix4& m);
};
}
