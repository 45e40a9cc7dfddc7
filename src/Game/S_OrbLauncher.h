#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Orb.h"
#include "Game/C_OrbLauncher.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Acts on the launcher machine that SPlayerState drives: times the draw and
// its sweet spot, aims (at full draw towards a lock-on target), fires an orb
// made from the "Orb" archetype and hands a recall to the orb's machine.
class SOrbLauncher
    : public ISystem<10, EntityComponentTuple<CTransform, CStateMachineManager, COrbLauncher, CRigidBody>,
                     EntityComponentTuple<CTransform, CRigidBody, CStateMachineManager, COrb>,
                     EntityComponentTuple<TupleTags<tag_Targetable>, CTransform>>
{
public:
    using Launchers = EntityComponentTuple<CTransform, CStateMachineManager, COrbLauncher, CRigidBody>;
    using Orbs = EntityComponentTuple<CTransform, CRigidBody, CStateMachineManager, COrb>;
    using Targetables = EntityComponentTuple<TupleTags<tag_Targetable>, CTransform>;

    // Loads the "Orb" archetype; a missing or incomplete one is reported here, once.
    SOrbLauncher();

    // The other tuples keep their empty entered hooks.
    using Orbs::TupleAdded;
    using Targetables::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CStateMachineManager>& machines, Handle<COrbLauncher>& launcher,
                    Handle<CRigidBody>& body) override;
    void UpdateSpace(Handle<Space> space, Launchers::Range launchers, Orbs::Range orbs,
                     Targetables::Range targetables) override;
    Handle<Class> GetType() const override;

private:
    void i_Fire(const Handle<Space>& space, const Launchers::Entry& launcher, StateMachine& machine);
    void i_Draw(const Launchers::Entry& launcher, Targetables::Range targetables);

    // The prototype every orb is copied from; empty when missing or incomplete.
    Handle<Archetype> OrbArchetype;
};
}
