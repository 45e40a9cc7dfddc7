#pragma once

#include "Core/Core_CTransform.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo::PhysicsMath
{
// The parent's world matrix applied to the local position, or the local position of a root.
inline ZRV_Math::Vector3 WorldPosition(const CTransform& transform)
{
    const Handle<CTransform>& parent = transform.GetParent();
    if (!parent.IsValid())
        return transform.GetPosition();
    return parent->GetWorldTransform() * transform.GetPosition();
}

inline bool SameRotation(const ZRV_Math::Quaternion& a, const ZRV_Math::Quaternion& b)
{
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}
}
