#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_OrbSlot.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Gives every orb slot its sensor child, captures the orbs that touch a free
// slot's sensor and releases the slot when its orb leaves the held state.
// Timed slots (CTimedOrbSlot) are slots too and pass through here first.
class SOrbSlot : public ISystem<10, EntityComponentTuple<COrbSlot, CTransform>,
                                EntityComponentTuple<TupleTags<tag_OrbSlot>, const CCollider, CTransform>,
                                EntityComponentTuple<TupleTags<tag_Orb>, CTransform, CStateMachineManager, CRigidBody>>
{
public:
    using Slots = EntityComponentTuple<COrbSlot, CTransform>;
    using Sensors = EntityComponentTuple<TupleTags<tag_OrbSlot>, const CCollider, CTransform>;
    using Orbs = EntityComponentTuple<TupleTags<tag_Orb>, CTransform, CStateMachineManager, CRigidBody>;

    // Builds the sensor template.
    SOrbSlot();

    // The other tuples keep their empty hooks.
    using Sensors::TupleAdded;
    using Sensors::TupleRemoved;
    using Orbs::TupleAdded;
    using Orbs::TupleRemoved;
    // Adopts a child tagged as a sensor, or makes one.
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<COrbSlot>& slot,
                    Handle<CTransform>& transform) override;
    // The slot's entity is gone: so is its sensor.
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<COrbSlot>& slot,
                      Handle<CTransform>& transform) override;
    void UpdateSpace(Handle<Space> space, Slots::Range slots, Sensors::Range sensors, Orbs::Range orbs) override;
    Handle<Class> GetType() const override { return GetStaticType<SOrbSlot>(); }

    static constexpr const char* k_SensorName = "OrbSlotSensor";

private:
    void i_Scan(const Space& space, COrbSlot& slot);
    Orbs::Entry i_FindOrb(const UniqueId& id) const;
    static void i_Capture(COrbSlot& slot, const UniqueId& orbId, const Handle<CTransform>& sensor,
                          const Orbs::Entry& orb);
    static void i_WatchHeldOrb(COrbSlot& slot, const Orbs::Entry& orb);

    // Every sensor is a copy of this, placed and sized for its slot first.
    Archetype SensorArchetype;
    Handle<CTransform> SensorTransform;
    Handle<CSphereCollider> SensorCollider;
};
}
