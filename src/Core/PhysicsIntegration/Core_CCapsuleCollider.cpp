/*
 * Implements the capsule collider: its registration, its setters, and the bounds and drawing
 * derived from a radius and two end points. Each setter stores its value and raises cd_Shape.
 * GetAABB and Render take the entity's pose and scale as arguments and apply the same scaling
 * rules, with ScaledRadius shared between them. A change to how one of them scales must be made in
 * the other too.
 */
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
    // The end point setters are overloaded, so a cast has to name the vector form; SetRadius has a
    // single form and needs none.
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
    // A sphere can't be stretched unevenly, so the larger horizontal factor is used and y is
    // ignored. Radius 0.25 at scale (2, 5, 3) gives 0.75.
    return std::max(scale.x, scale.z) * i_Radius;
}

ZRV_Math::AABB CCapsuleCollider::GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                                         const ZRV_Math::Vector3& scale) const
{
    using ZRV_Math::Matrix4;
    using ZRV_Math::Vector3;
    // The capsule's box stands along its local y axis: only the segment's
    // length counts, its direction does not (upright capsules, as the game uses).
    const float r = ScaledRadius(scale);
    const float length = (i_EndPoint1 - i_EndPoint2).Length();
    // The radius is added after the y scale, since the round ends grow by the horizontal scale
    // only. The default capsule at scale 1 has length 0.5 and radius 0.25, giving half extents
    // (0.25, 0.5, 0.25).
    const Vector3 half(r, length * 0.5f * scale.y + r, r);
    // The midpoint scales by y in all three components, as the end points do in Render, while the
    // offset is added unscaled.
    const Vector3 centre = (i_EndPoint1 + i_EndPoint2) / 2.0f * scale.y + GetOffset();
    // The centre already contains the offset, so i_Frame is not used here; it would add the offset
    // a second time.
    const Matrix4 m = Matrix4::Translate(position) * ZRV_Math::ToMatrix4(rotation) * Matrix4::Translate(centre) *
                      Matrix4::Scale(half);
    return ZRV_Math::AABB(Vector3::zero, Vector3::one).Transform(m);
}

void CCapsuleCollider::Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                              const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const
{
    using ZRV_Math::Matrix4;
    const Matrix4 m = i_Frame(position, rotation);
    // The end points and radius are passed already scaled, so the matrix must carry only the pose
    // and offset.
    Rendering::DrawCapsule(i_EndPoint1 * scale.y, i_EndPoint2 * scale.y, ScaledRadius(scale), colour, m, value);
}

Handle<Class> CCapsuleCollider::GetType() const
{
    return GetStaticType<CCapsuleCollider>();
}
}
