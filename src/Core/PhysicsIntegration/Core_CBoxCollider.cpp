/*
 * Implements the box collider: its registration with the type system, its setters, its bounds and
 * its debug drawing. The setters store the half extents and raise cd_Shape so that the change can
 * be noticed later. Bounds and drawing both go through i_Placement, which keeps the drawn box and
 * the computed one in step.
 */
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"

#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Rotation.h"

using Vireo::CBoxCollider;

VIREO_REGISTER_TYPE(CBoxCollider, "CBoxCollider")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CBoxCollider", true);
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::CCollider>();
    AddConstructor<const ZRV_Math::Vector3&>();
    using ExtentsSetter = void (CBoxCollider::*)(const ZRV_Math::Vector3&);
    // The cast picks the vector overload; the bare name SetExtents would be ambiguous.
    AddProperty("Extents", &CBoxCollider::GetExtents, static_cast<ExtentsSetter>(&CBoxCollider::SetExtents));
}

namespace Vireo
{
CBoxCollider::CBoxCollider(const ZRV_Math::Vector3& extents) : i_Extents(extents)
{
}

void CBoxCollider::SetExtents(float x, float y, float z)
{
    i_Extents.Set(x, y, z);
    i_MarkDirty(cd_Shape);
}

void CBoxCollider::SetExtents(const ZRV_Math::Vector3& extents)
{
    i_Extents = extents;
    i_MarkDirty(cd_Shape);
}

ZRV_Math::Matrix4 CBoxCollider::i_Placement(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                                            const ZRV_Math::Vector3& scale) const
{
    using ZRV_Math::Matrix4;
    // The scale stands rightmost, so it sizes the box before the frame turns and moves it and
    // leaves the offset unscaled. Extents (0.5, 1, 0.5) at scale 2 give half extents (1, 2, 1).
    return i_Frame(position, rotation) *
           Matrix4::Scale(i_Extents * scale);
}

ZRV_Math::AABB CBoxCollider::GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                                     const ZRV_Math::Vector3& scale) const
{
    // Starts from a box centred on zero with half extents of one, so the placement's scale
    // supplies the real size. The result is axis-aligned and grows when the box is turned.
    return ZRV_Math::AABB(ZRV_Math::Vector3::zero, ZRV_Math::Vector3::one).Transform(i_Placement(position, rotation, scale));
}

void CBoxCollider::Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                          const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const
{
    Rendering::DrawCube(1.0f, colour, i_Placement(position, rotation, scale), value);
}

Handle<Class> CBoxCollider::GetType() const
{
    return GetStaticType<CBoxCollider>();
}
}
