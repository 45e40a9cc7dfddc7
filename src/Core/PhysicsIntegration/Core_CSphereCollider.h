/*
 * Gives a sphere collider one unscaled radius and answers bounds, drawing and type queries from
 * it, with the scale supplied by the caller each time.
 */
#pragma once

#include "Core/PhysicsIntegration/Core_CCollider.h"

namespace Vireo
{
// A sphere; its radius grows with the largest scale component.
class CSphereCollider : public CCollider
{
public:
    explicit CSphereCollider(float radius = 0.5f);
    CSphereCollider(const CSphereCollider& other) = default;
    ~CSphereCollider() override = default;

    float GetRadius() const { return i_Radius; }
    void SetRadius(float radius);

    ZRV_Math::AABB GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                           const ZRV_Math::Vector3& scale) const override;
    void Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const override;
    Handle<Class> GetType() const override;

    // The radius under that scale.
    float ScaledRadius(const ZRV_Math::Vector3& scale) const;

private:
    // Kept unscaled; ScaledRadius applies the scale on request, so a change of scale needs no
    // update here.
    float i_Radius;
};
}
