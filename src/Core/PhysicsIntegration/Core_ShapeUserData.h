#pragma once

#include "Core/Core_Handle.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Util/UniqueId.h"

namespace Vireo
{
class EntityTags;

// What SPhysics hangs on every shape built from a collider.
struct ShapeUserData
{
    UniqueId EntityId;
    const EntityTags* Tags = nullptr;
    Handle<CCollider> Collider;
};

// Carried by the entities that shattering makes; SPhysics adopts their bodies.
constexpr unsigned k_ShatterPieceTag = 33554431;
}
