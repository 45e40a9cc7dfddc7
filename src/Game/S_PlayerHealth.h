#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Health.h"
#include "Game/C_PlayerState.h"

namespace Vireo
{
// The player's health rules: the maximum from "PlayerHealthMax" when the
// player arrives, 50 for touching a tag-14 hazard at most once a second, and
// F1 switching invulnerability. SHealth counts the cooldown down and handles
// the death later in the frame.
class SPlayerHealth : public ISystem<10, EntityComponentTuple<CCollider, CRigidBody, CTransform, const CPlayerState,
                                                              CHealth, CStateMachineManager>>
{
public:
    using Tuple =
        EntityComponentTuple<CCollider, CRigidBody, CTransform, const CPlayerState, CHealth, CStateMachineManager>;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CCollider>& collider,
                    Handle<CRigidBody>& body, Handle<CTransform>& transform, Handle<const CPlayerState>& state,
                    Handle<CHealth>& health, Handle<CStateMachineManager>& machines) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    // The player's maximum and starting health; a negative value gives 0.
    float PlayerHealthMax = 100.0f;

private:
    // One switch for every player of the system; not saved.
    bool Invulnerable = false;
};
}
