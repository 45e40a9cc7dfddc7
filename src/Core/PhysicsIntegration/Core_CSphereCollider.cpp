/*
 * Registers the sphere collider with the type system and works out its bounds and debug drawing
 * from one stored radius. GetAABB and Render both place the sphere with i_Frame and size it with
 * ScaledRadius, so the two agree for the same pose and scale.
 */
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"

#include <algorithm>

#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Rotation.h"

using Vireo::CSphereCollider;

VIREO_REGISTER_TYPE(CSphereCollider, "CSphereCollider")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CSphereCollider", true);
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::CCollider>();
    AddConstructor<float>();
    // Writes through the property go to SetRadius, so they mark the shape dirty as well.
    AddProperty("Radius", &CSphereCollider::GetRadius, &CSphereCollider::SetRadius);
}

namespace Vireo
{
CSphereCollider::CSphereCollider(float radius) : i_Radius(radius)
{
}

void CSphereCollider::SetRadius(float radius)
{
    i_Radius = radius;
    i_MarkDirty(cd_Shape);
}

float CSphereCollider::ScaledRadius(const ZRV_Math::Vector3& scale) const
{
    // Radius 0.5 under scale (1, 3, 2) gives 1.5.
    return std::max(scale.x, std::max(scale.y, scale.z)) * i_Radius;
}

ZRV_Math::AABB CSphereCollider::GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                                        const ZRV_Math::Vector3& scale) const
{
    using ZRV_Math::Matrix4;
    const Matrix4 m = i_Frame(position, rotation);
    const float r = ScaledRadius(scale);
    // Rotation can move the centre but not the size: the box is built from r on all three axes.
    return ZRV_Math::AABB(m * ZRV_Math::Vector3::zero, ZRV_Math::Vector3(r, r, r));
}

void CSphereCollider::Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                             const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const
{
    using ZRV_Math::Matrix4;
    const Matrix4 m = i_Frame(position, rotation);
    Rendering::DrawSphere(ScaledRadius(scale), colour, m, value);
}

Handle<Class> CSphereCollider::GetType() const
{
    return GetStaticType<CSphereCollider>();
}
}
