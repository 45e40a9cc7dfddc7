#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_SpiderBot.h"

namespace Vireo
{
// When a spider bot leaves its explode state, leaves the attack effect and a
// blast aimed at the player where it stands.
class SSpiderBotAttack
    : public ISystem<11, EntityComponentTuple<TupleTags<>, const CStateMachineManager, const CTransform,
                                              const CSpiderBot>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<>, const CStateMachineManager, const CTransform, const CSpiderBot>;

    SSpiderBotAttack();

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    // The blast's final radius, its damage at the centre and its growth time (s).
    float ExplosionRadius = 15.0f;
    float ExplosionDamage = 50.0f;
    float ExplosionTimer = 0.2f;
    float ExplosionKnockbackForce = 100.0f;
    // The attack effect's template; empty when it cannot be used.
    Handle<Archetype> EffectArchetype;

private:
    void i_Blast(const Handle<Space>& space, const ZRV_Math::Vector3& position) const;
};
}
