/*
 * Declares the box variant of the collider base, which adds only its half extents and overrides
 * the bounds, drawing and type queries.
 */
#pragma once

#include "Core/PhysicsIntegration/Core_CCollider.h"

namespace Vireo
{
// An oriented box; Extents are half extents before the entity's scale.
class CBoxCollider : public CCollider
{
public:
    // The default half extents of 0.5 make a cube with sides of 1. Being explicit, it stops a
    // plain vector from turning into a collider unnoticed.
    explicit CBoxCollider(const ZRV_Math::Vector3& extents = ZRV_Math::Vector3::one * 0.5f);
    // Runs the base copy constructor, so the copy starts with its dirty bits set.
    CBoxCollider(const CBoxCollider& other) = default;
    ~CBoxCollider() override = default;

    const ZRV_Math::Vector3& GetExtents() const { return i_Extents; }
    // Both overloads take half extents and raise cd_Shape, even when the value is unchanged.
    void SetExtents(float x, float y, float z);
    void SetExtents(const ZRV_Math::Vector3& extents);

    ZRV_Math::AABB GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                           const ZRV_Math::Vector3& scale) const override;
    void Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const override;
    Handle<Class> GetType() const override;

private:
    ZRV_Math::Matrix4 i_Placement(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                                  const ZRV_Math::Vector3& scale) const;

    ZRV_Math::Vector3 i_Extents;
};
}
