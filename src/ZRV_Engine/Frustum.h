#pragma once

#include "ZRV_Engine/MathTypes.h"

namespace ZRV_Engine
{
// Six planes from a view-projection: left, right, top, bottom, far, and the
// clip-space z >= -w plane (just before the eye, not the near plane); normals inwards.
class Frustum
{
public:
    Plane Planes[6];

    // Rows r0..r3 of M give r3+r0, r3-r0, r3-r1, r3+r1, r3-r2, r3+r2, normalised.
    void CreateFrustum(const Matrix4& viewProjection);
    // True (to be drawn) unless all eight corners lie below one plane.
    bool CullAABB(const AABB& box) const;
    // True (to be drawn) unless the centre lies more than radius below one plane.
    bool CullSphere(const Vector3& centre, float radius) const;

    static void BuildPlanes(const Matrix4& viewProjection, Plane* outPlanes);
};
}
