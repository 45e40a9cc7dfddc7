#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Core/Particles/Core_ParticleEmitter.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Orb.h"
#include "Game/C_OrbLauncher.h"

namespace Vireo
{
// Runs each orb through its machine: flies, falls loose on time-out or on
// hitting the level, is picked up by walking into it, or flies back to its
// launcher when recalled; a finished orb is removed and its launcher made ready.
class SOrb : public ISystem<12,
                            EntityComponentTuple<CCollider, COrb, CRigidBody, CTransform, CStateMachineManager,
                                                 CParticleSystem>,
                            EntityComponentTuple<const CTransform, COrbLauncher, CStateMachineManager>>
{
public:
    using Orbs =
        EntityComponentTuple<CCollider, COrb, CRigidBody, CTransform, CStateMachineManager, CParticleSystem>;
    using Launchers = EntityComponentTuple<const CTransform, COrbLauncher, CStateMachineManager>;

    // Loads the "OrbLocator" emitter; without it the recall's locator stays off (reported once).
    SOrb();

    // The launchers tuple keeps its empty entered hook.
    using Launchers::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CCollider>& collider,
                    Handle<COrb>& orb, Handle<CRigidBody>& body, Handle<CTransform>& transform,
                    Handle<CStateMachineManager>& machines, Handle<CParticleSystem>& particles) override;
    void UpdateSpace(Handle<Space> space, Orbs::Range orbs, Launchers::Range launchers) override;
    Handle<Class> GetType() const override;

private:
    void i_BeginState(unsigned state, const Orbs::Entry& orb);
    void i_Thrown(const Space& space, const Orbs::Entry& orb, StateMachine& machine);
    void i_Loose(Space& space, const Orbs::Entry& orb);
    void i_Recalling(Space& space, const Orbs::Entry& orb);
    // Ready again: the launcher that fired the orb, when it is still there.
    void i_ReadyLauncher(const UniqueId& launcherId);
    void i_SetLocator(unsigned amount);

    Handle<ParticleEmitter> LocatorEmitter;
};
}
