#include "ZRV_Math/AABB.h"

#include "ZRV_Math/Matrix4.h"

#include <cmath>
#include <limits>

namespace ZRV_Math
{
namespace
{
// Per-axis bounds of the eight corners of box transformed as points by m.
void TransformedBounds(const AABB& box, const Matrix4& m, Vector3& outMin, Vector3& outMax)
{
    constexpr float k_Max = std::numeric_limits<float>::max();
    outMin = Vector3(k_Max, k_Max, k_Max);
    outMax = Vector3(-k_Max, -k_Max, -k_Max);
    for (unsigned i = 0; i < 8; ++i)
    {
        const Vector3 p = m * box.GetCorner(i);
        outMin = Vector3(std::fmin(outMin.x, p.x), std::fmin(outMin.y, p.y), std::fmin(outMin.z, p.z));
        outMax = Vector3(std::fmax(outMax.x, p.x), std::fmax(outMax.y, p.y), std::fmax(outMax.z, p.z));
    }
}
}

AABB& AABB::operator+=(const AABB& other)
{
    const Vector3 lo0 = Origin - HalfExtents, hi0 = Origin + HalfExtents;
    const Vector3 lo1 = other.Origin - other.HalfExtents, hi1 = other.Origin + other.HalfExtents;
    const Vector3 lo(std::fmin(lo0.x, lo1.x), std::fmin(lo0.y, lo1.y), std::fmin(lo0.z, lo1.z));
    const Vector3 hi(std::fmax(hi0.x, hi1.x), std::fmax(hi0.y, hi1.y), std::fmax(hi0.z, hi1.z));
    Origin = (hi + lo) * 0.5f;
    HalfExtents = (hi - lo) * 0.5f;
    return *this;
}

Vector3 AABB::GetCorner(unsigned i) const
{
    if (i >= 8)
        return Vector3::zero;
    return {(i & 1) ? Origin.x + HalfExtents.x : Origin.x - HalfExtents.x,
            (i & 2) ? Origin.y + HalfExtents.y : Origin.y - HalfExtents.y,
            (i & 4) ? Origin.z + HalfExtents.z : Origin.z - HalfExtents.z};
}

AABB AABB::Transform(const Matrix4& m) const
{
    Vector3 lo, hi;
    TransformedBounds(*this, m, lo, hi);
    return AABB((hi + lo) * 0.5f, (hi - lo) * 0.5f);
}

void AABB::Transformed(const Matrix4& m)
{
    Vector3 lo, hi;
    TransformedBounds(*this, m, lo, hi);
    Origin = m * Origin;
    HalfExtents = (hi - lo) * 0.5f;
}
}
