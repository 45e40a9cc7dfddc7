/*
 * Declares the capsule variant of the collider base, held as a radius and two end points in local
 * space. The stored values stay unscaled; scale comes in as an argument when bounds, drawing or
 * the radius are asked for.
 */
#pragma once

#include "Core/PhysicsIntegration/Core_CCollider.h"

namespace Vireo
{
// A segment swept by a sphere. The radius scales by max(x, z) of the scale,
// the end points (every component) by its y.
class CCapsuleCollider : public CCollider
{
public:
    // The defaults make an upright capsule of total height 1: the end points are 0.5 apart and
    // each round end adds 0.25.
    explicit CCapsuleCollider(float radius = 0.25f, const ZRV_Math::Vector3& endPoint1 = ZRV_Math::Vector3::unit_y * 0.25f,
                              const ZRV_Math::Vector3& endPoint2 = ZRV_Math::Vector3::unit_y * -0.25f);
    CCapsuleCollider(const CCapsuleCollider& other) = default;
    ~CCapsuleCollider() override = default;

    float GetRadius() const { return i_Radius; }
    void SetRadius(float radius);
    const ZRV_Math::Vector3& GetEndPoint1() const { return i_EndPoint1; }
    // The setters for either end raise cd_Shape. The two ends are independent, and nothing here
    // requires them to differ or to lie in a set order.
    void SetEndPoint1(float x, float y, float z);
    void SetEndPoint1(const ZRV_Math::Vector3& point);
    const ZRV_Math::Vector3& GetEndPoint2() const { return i_EndPoint2; }
    void SetEndPoint2(float x, float y, float z);
    void SetEndPoint2(const ZRV_Math::Vector3& point);

    ZRV_Math::AABB GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                           const ZRV_Math::Vector3& scale) const override;
    void Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const override;
    Handle<Class> GetType() const override;

    // Gives the radius after scaling, whereas GetRadius returns the stored one.
    float ScaledRadius(const ZRV_Math::Vector3& scale) const;

private:
    float i_Radius;
    ZRV_Math::Vector3 i_EndPoint1;
    ZRV_Math::Vector3 i_EndPoint2;
};
}
