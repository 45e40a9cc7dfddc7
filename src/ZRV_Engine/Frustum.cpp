/*
 * Turns a view-projection matrix into six planes and tests boxes and spheres against them. The
 * tests err towards drawing: a shape outside the frustum but not wholly behind a single plane
 * still passes. The planes must be rebuilt whenever the matrix changes.
 */
#include "ZRV_Engine/Frustum.h"

namespace ZRV_Engine
{
void Frustum::BuildPlanes(const Matrix4& m, Plane* out)
{
    const float* e = m.Elements;
    auto row = [e](int r, int i) { return e[4 * r + i]; };
    const float sign[6] = {1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
    const int other[6] = {0, 0, 1, 1, 2, 2};
    for (int p = 0; p < 6; ++p)
    {
        const int r = other[p];
        out[p] = Plane(row(3, 0) + sign[p] * row(r, 0), row(3, 1) + sign[p] * row(r, 1),
                       row(3, 2) + sign[p] * row(r, 2), row(3, 3) + sign[p] * row(r, 3));
        // Unit normals make DotCoord a true distance, which CullSphere needs to compare it with a
        // radius.
        out[p].Normalize();
    }
}

void Frustum::CreateFrustum(const Matrix4& viewProjection)
{
    BuildPlanes(viewProjection, Planes);
}

bool Frustum::CullAABB(const AABB& box) const
{
    for (const Plane& plane : Planes)
    {
        bool allBelow = true;
        for (unsigned i = 0; i < 8 && allBelow; ++i)
            allBelow = plane.DotCoord(box.GetCorner(i)) < 0.0f;
        if (allBelow)
            return false;
    }
    return true;
}

bool Frustum::CullSphere(const Vector3& centre, float radius) const
{
    for (const Plane& plane : Planes)
        if (plane.DotCoord(centre) + radius < 0.0f)
            return false;
    return true;
}
}
