#pragma once

// Ray tests for object queries. Rays are origin + s·direction with s >= 0; t is measured in
// lengths of the direction vector. On failure the outputs may hold partial values.

#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Vector4.h"

namespace ZRV_Math
{
// Slab test. A direction component below 0.01 in magnitude counts as parallel to its slab.
// On a hit writes the entry t (0 when the origin is inside) and hit = origin + direction·t (w too).
bool IntersectRayAABB(const Vector4& origin, const Vector4& direction, const AABB& box, float& t, Vector4& hit);

// One-sided: hits only a triangle whose corners a, b, c run counter-clockwise seen from the origin;
// edges count. Writes barycentric weights (hit = u·a + v·b + w·c) and t. Only x, y, z take part.
bool IntersectRayTriangle(const Vector4& origin, const Vector4& direction, const Vector4& a, const Vector4& b,
                          const Vector4& c, float& u, float& v, float& w, float& t);
// As above with a precomputed normal, which must have the length of (b - a) × (c - a).
bool IntersectRayTriangle(const Vector4& origin, const Vector4& direction, const Vector4& a, const Vector4& b,
                          const Vector4& c, const Vector4& normal, float& u, float& v, float& w, float& t);
}
