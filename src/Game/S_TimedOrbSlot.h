#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_TimedOrbSlot.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Counts how long each timed slot has held its orb and, once its release
// time is reached, ejects the orb along the slot's forward or recalls it, and
// releases the slot. Runs after SOrbSlot, so a capture is seen in its frame.
class STimedOrbSlot
    : public ISystem<11, EntityComponentTuple<CTimedOrbSlot, const CTransform>,
                     EntityComponentTuple<TupleTags<tag_Orb>, CStateMachineManager, CRigidBody, CTransform>>
{
public:
    using Slots = EntityComponentTuple<CTimedOrbSlot, const CTransform>;
    using Orbs = EntityComponentTuple<TupleTags<tag_Orb>, CStateMachineManager, CRigidBody, CTransform>;

    void UpdateSpace(Handle<Space> space, Slots::Range slots, Orbs::Range orbs) override;
    Handle<Class> GetType() const override { return GetStaticType<STimedOrbSlot>(); }

private:
    void i_Release(CTimedOrbSlot& slot, const CTransform& slotTransform);
};
}
