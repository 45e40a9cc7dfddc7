#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Sentry.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// A sentry's shield attack: when it starts holding its shield, a solid wall
// (level geometry to orbs and projectiles) stands in front of it and a
// damaging slab leaves it straight ahead, shedding a shrinking debris piece
// every frame; both go when the attack's time is up or the sentry goes.
class SSentryAttackShield
    : public ISystem<11, EntityComponentTuple<TupleTags<>, const CStateMachineManager, CTransform, CSentry>,
                     EntityComponentTuple<TupleTags<tag_SentryShieldAttack>, CTransform, CBoxCollider>,
                     EntityComponentTuple<TupleTags<tag_SentryShield>, CTransform, CBoxCollider, CRigidBody>,
                     EntityComponentTuple<TupleTags<tag_SentryShieldAttackDebris>, CTransform>>
{
public:
    using Sentries = EntityComponentTuple<TupleTags<>, const CStateMachineManager, CTransform, CSentry>;
    using Slabs = EntityComponentTuple<TupleTags<tag_SentryShieldAttack>, CTransform, CBoxCollider>;
    using Walls = EntityComponentTuple<TupleTags<tag_SentryShield>, CTransform, CBoxCollider, CRigidBody>;
    using Debris = EntityComponentTuple<TupleTags<tag_SentryShieldAttackDebris>, CTransform>;
    using Slabs::TupleAdded;
    using Slabs::TupleRemoved;
    using Walls::TupleAdded;
    using Walls::TupleRemoved;
    using Debris::TupleAdded;
    using Debris::TupleRemoved;

    SSentryAttackShield();

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CStateMachineManager>& machines, Handle<CTransform>& transform,
                    Handle<CSentry>& sentry) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CStateMachineManager>& machines, Handle<CTransform>& transform,
                      Handle<CSentry>& sentry) override;
    void UpdateSpace(Handle<Space> space, Sentries::Range sentries, Slabs::Range slabs, Walls::Range walls,
                     Debris::Range debris) override;
    Handle<Class> GetType() const override { return GetStaticType<SSentryAttackShield>(); }

    Archetype ShieldArchetype;
    Archetype AttackShieldArchetype;
    Archetype DebrisArchetype;
    // Slab speed along its own forward axis (units per second).
    float AttackShieldSpeed = 25.0f;
    // Applied to a debris piece's scale once per frame, whatever the frame time.
    float DebrisShrinkFactor = 0.9f;

private:
    void i_Launch(const Handle<Space>& space, const CTransform& transform, CSentry& sentry);
    void i_SetDebrisModel();
};
}
