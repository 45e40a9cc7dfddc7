/*
 * Implements what the colliders share: registration of the common properties, copying, setters
 * that record what changed, and the frame that places a shape. Each setter here stores a value and
 * adds its own bit to the dirty word, so several changes pile up until Clean resets it. Derived
 * classes report shape changes through i_MarkDirty.
 */
#include "Core/PhysicsIntegration/Core_CCollider.h"

#include <utility>

#include "Core/Core_Registration.h"
#include "ZRV_Math/Rotation.h"

using Vireo::CCollider;

VIREO_REGISTER_TYPE(CCollider, "CCollider")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CCollider", true);
    SetSize();
    // The class is abstract, so no constructor is registered here; the concrete colliders register
    // their own.
    AddDestructor();
    AddBase<Vireo::Component>();
    AddProperty("Friction", &CCollider::GetFriction, &CCollider::SetFriction);
    AddProperty("Restitution", &CCollider::GetRestitution, &CCollider::SetRestitution);
    AddProperty("Density", &CCollider::GetDensity, &CCollider::SetDensity);
    AddProperty("Sensor", &CCollider::GetSensor, &CCollider::SetSensor);
    AddProperty("LayersIn", &CCollider::LayersIn);
    AddProperty("LayersToCheck", &CCollider::LayersToCheck);
    AddProperty("RayCastLayers", &CCollider::RayCastLayers);
    using OffsetSetter = void (CCollider::*)(const ZRV_Math::Vector3&);
    AddProperty("Offset", &CCollider::GetOffset, static_cast<OffsetSetter>(&CCollider::SetOffset));
}

namespace Vireo
{
// The dirty word is left out of the list on purpose of its default initializer, which sets every
// bit. A field added to the class must also be listed here, or copies will get its default.
CCollider::CCollider(const CCollider& other)
    : Component(other), LayersIn(other.LayersIn), LayersToCheck(other.LayersToCheck),
      RayCastLayers(other.RayCastLayers), i_Offset(other.i_Offset), i_Friction(other.i_Friction),
      i_Restitution(other.i_Restitution), i_Density(other.i_Density), i_Sensor(other.i_Sensor),
      i_Collisions(other.i_Collisions)
{
}

void CCollider::SetOffset(float x, float y, float z)
{
    i_Offset.Set(x, y, z);
    // Adds the bit rather than assigning it, so changes still waiting to be read are kept.
    i_DirtyFlags |= cd_Offset;
}

void CCollider::SetOffset(const ZRV_Math::Vector3& offset)
{
    i_Offset = offset;
    i_DirtyFlags |= cd_Offset;
}

void CCollider::SetFriction(float friction)
{
    i_Friction = friction;
    i_DirtyFlags |= cd_Friction;
}

void CCollider::SetRestitution(float restitution)
{
    i_Restitution = restitution;
    i_DirtyFlags |= cd_Restitution;
}

void CCollider::SetDensity(float density)
{
    i_Density = density;
    i_DirtyFlags |= cd_Density;
}

void CCollider::SetSensor(bool sensor)
{
    i_Sensor = sensor;
    i_DirtyFlags |= cd_Sensor;
}

ZRV_Math::Matrix4 CCollider::i_Frame(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation) const
{
    // The rightmost factor acts first: the offset is turned with the entity, then moved. With
    // position (10, 0, 0), offset (1, 0, 0) and a half turn about y, the shape's origin lands at
    // (9, 0, 0).
    return ZRV_Math::Matrix4::Translate(position) * ZRV_Math::ToMatrix4(rotation) *
           ZRV_Math::Matrix4::Translate(i_Offset);
}

void CCollider::SetCollisions(std::vector<Collision>&& collisions)
{
    // The old contacts end up in this local and are destroyed on return, so unlike
    // i_SwapCollisions the caller gets no storage back.
    std::vector<Collision> taken(std::move(collisions));
    i_Collisions.swap(taken);
    collisions.clear();
}
}
