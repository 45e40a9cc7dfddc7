#include "ZRV_Math/Intersection.h"

#include <cmath>
#include <limits>
#include <utility>

namespace ZRV_Math
{
bool IntersectRayAABB(const Vector4& origin, const Vector4& direction, const AABB& box, float& t, Vector4& hit)
{
    t = 0.0f;
    float tMax = std::numeric_limits<float>::max();
    const float origins[3] = {origin.x, origin.y, origin.z};
    const float directions[3] = {direction.x, direction.y, direction.z};
    const float centres[3] = {box.Origin.x, box.Origin.y, box.Origin.z};
    const float halves[3] = {box.HalfExtents.x, box.HalfExtents.y, box.HalfExtents.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = centres[axis] - halves[axis];
        const float hi = centres[axis] + halves[axis];
        // Nearly parallel to the slab: only an origin between its planes can hit.
        if (std::fabs(directions[axis]) < 0.01f)
        {
            if (origins[axis] < lo || origins[axis] > hi)
                return false;
            continue;
        }
        const float k = 1.0f / directions[axis];
        float t1 = (lo - origins[axis]) * k;
        float t2 = (hi - origins[axis]) * k;
        if (t1 > t2)
            std::swap(t1, t2);
        t = std::fmax(t, t1);
        tMax = std::fmin(tMax, t2);
        if (t > tMax)
            return false;
    }
    hit = origin + direction * t;
    return true;
}

namespace
{
Vector3 Xyz(const Vector4& v)
{
    return {v.x, v.y, v.z};
}
}

bool IntersectRayTriangle(const Vector4& origin, const Vector4& direction, const Vector4& a, const Vector4& b,
                          const Vector4& c, float& u, float& v, float& w, float& t)
{
    const Vector3 n = (Xyz(b) - Xyz(a)).Cross(Xyz(c) - Xyz(a));
    return IntersectRayTriangle(origin, direction, a, b, c, Vector4(n, 0.0f), u, v, w, t);
}

bool IntersectRayTriangle(const Vector4& origin, const Vector4& direction, const Vector4& a, const Vector4& b,
                          const Vector4& c, const Vector4& normal, float& u, float& v, float& w, float& t)
{
    const Vector3 ab = Xyz(b) - Xyz(a);
    const Vector3 ac = Xyz(c) - Xyz(a);
    const Vector3 n = Xyz(normal);
    const Vector3 qp = -Xyz(direction);
    // d <= 0: the ray runs along or away from the front face.
    const float d = qp.Dot(n);
    if (d <= 0.0f)
        return false;
    const Vector3 ap = Xyz(origin) - Xyz(a);
    t = ap.Dot(n);
    if (t < 0.0f)
        return false;
    const Vector3 e = qp.Cross(ap);
    v = ac.Dot(e);
    if (v < 0.0f || v > d)
        return false;
    w = -ab.Dot(e);
    if (w < 0.0f || v + w > d)
        return false;
    const float k = 1.0f / d;
    t *= k;
    v *= k;
    w *= k;
    u = 1.0f - v - w;
    return true;
}
}
