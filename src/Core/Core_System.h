#pragma once

#include <cstdint>
#include <unordered_map>

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
class Entity;

// Base of every system. Core makes one instance per registered system class,
// files it by its update order and calls it every frame.
class System
{
public:
    using ComponentTypeMap = std::unordered_map<std::uint32_t, bool>;

    virtual ~System();
    // Per-frame update.
    virtual void Update() = 0;
    // Update of one fixed time step.
    virtual void FixedUpdate() = 0;
    // An entity joined a space (handed over at the end of the frame).
    virtual void EntityAdded(const Handle<Entity>& entity) = 0;
    // Entities were deleted since the last call; they carry k_ObjectRemoved as id.
    virtual void EntitiesRemoved() = 0;
    virtual Handle<Class> GetType() const;

    // The update order as an unsigned number (-1 is 0xFFFFFFFF).
    std::uint32_t GetUpdateOrder() const { return i_Order; }
    // Component type id -> true when the system only reads that component.
    const ComponentTypeMap& GetComponentTypes() const { return i_ComponentTypes; }

    bool Enabled = true;

protected:
    explicit System(std::uint32_t order) : i_Order(order) {}
    // Takes over the content of types (the argument gets the former map).
    void i_SetComponentTypes(ComponentTypeMap& types) { i_ComponentTypes.swap(types); }

private:
    std::uint32_t i_Order;
    ComponentTypeMap i_ComponentTypes;
};
}
