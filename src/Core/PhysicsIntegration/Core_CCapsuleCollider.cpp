#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"

#include <algorithm>

#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Rotation.h"

using Vireo::CCapsuleCollider;

VIREO_REGISTER_TYPE(CCapsuleCollider, "CCapsuleCollider")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CCapsuleCollider", true);
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::CCollider>();
    AddConstructor<float, const ZRV_Math::Vector3&, const ZRV_Math::Vector3&>();
    using PointSetter = void (CCapsuleCollider::*)(const ZRV_Math::Vector3&);
    AddProperty("Radius", &CCapsuleCollider::GetRadius, &CCapsuleCollider::SetRadius);
    AddProperty("EndPoint1", &CCapsuleCollider::GetEndPoint1, static_cast<PointSetter>(&CCapsuleCollider::SetEndPoint1));
    AddProperty("EndPoint2", &CCapsuleCollider::GetEndPoint2, static_cast<PointSetter>(&CCapsuleCollider::SetEndPoint2));
}

namespace Vireo
{
CCapsuleCollider::CCapsuleCollider(float radius, const ZRV_Math::Vector3& endPoint1, const ZRV_Math::Vector3& endPoint2)
    : i_Radius(radius), i_EndPoint1(endPoint1), i_EndPoint2(endPoint2)
{
}

void CCapsuleCollider::SetRadius(float radius)
{
    i_Radius = radius;
    i_MarkDirty(cd_Shape);
}

void CCapsuleCollider::SetEndPoint1(float x, float y, float z)
{
    i_EndPoint1.Set(x, y, z);
    i_MarkDirty(cd_Shape);
}

void CCapsuleCollider::SetEndPoint1(const ZRV_Math::Vector3& point)
{
    i_EndPoint1 = point;
    i_MarkDirty(cd_Shape);
}

void CCapsuleCollider::SetEndPoint2(float x, float y, float z)
{
    i_EndPoint2.Set(x, y, z);
    i_MarkDirty(cd_Shape);
}

void CCapsuleCollider::SetEndPoint2(const ZRV_Math::Vector3& point)
{
    i_EndPoint2 = point;
    i_MarkDirty(cd_Shape);
}

float CCapsuleCollider::ScaledRadius(const ZRV_Math::Vector3& scale) const
{
    return std::max(scale.x, scale.z) * i_Radius;
}

ZRV_Math::AABB CCapsuleCollider::GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                                         const ZRV_Math::Vector3& scale) const
{
    using ZRV_Math::Matrix4;
    using ZRV_Math::Vector3;
    // Both placed end points grown by the radius: the box bounds the shape
    // whatever the segment's direction.
    const float r = ScaledRadius(scale);
    const Matrix4 m = i_Frame(position, rotation);
    const Vector3 a = m * (i_EndPoint1 * scale.y);
    const Vector3 b = m * (i_EndPoint2 * scale.y);
    const Vector3 low(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::min(a.z, b.z) - r);
    const Vector3 high(std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, std::max(a.z, b.z) + r);
    return ZRV_Math::AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

void CCapsuleCollider::Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                              const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const
{
    using ZRV_Math::Matrix4;
    const Matrix4 m = i_Frame(position, rotation);
    Rendering::DrawCapsule(i_EndPoint1 * scale.y, i_EndPoint2 * scale.y, ScaledRadius(scale), colour, m, value);
}

Handle<Class> CCapsuleCollider::GetType() const
{
    return GetStaticType<CCapsuleCollider>();
}
}
