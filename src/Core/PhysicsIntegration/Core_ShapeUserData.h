#pragma once

#include "Core/Core_Handle.h"
#include "Core/Core_IAllocator.h"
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

// The body's id copy and the shapes' records come from the engine allocator,
// which throws "bad allocation" when it has nothing left.
inline UniqueId* NewBodyId(const UniqueId& id)
{
    return New::Construct<UniqueId>(New::EngineAllocator(), id);
}

inline void DeleteBodyId(void* data)
{
    New::Destroy(static_cast<UniqueId*>(data));
}

inline ShapeUserData* NewShapeUserData(const UniqueId& id, const EntityTags* tags, const Handle<CCollider>& collider)
{
    // Braced: clang 14 has no aggregate construction from parentheses.
    return New::Construct<ShapeUserData>(New::EngineAllocator(), ShapeUserData{id, tags, collider});
}

inline void DeleteShapeUserData(void* data)
{
    New::Destroy(static_cast<ShapeUserData*>(data));
}

// Carried by the entities that shattering makes; SPhysics adopts their bodies.
constexpr unsigned k_ShatterPieceTag = 33554431;
}
