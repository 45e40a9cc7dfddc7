#pragma once

#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_PlayerState.h"

namespace Vireo
{
using PlayerGravityTuple = EntityComponentTuple<CPlayerMovement, CPlayerState, CRigidBody, CStateMachineManager>;

// Switches the player's fall off for the frame in which a dive begins, so the
// dive leaves level, and on again for every other frame.
class SPlayerGravity : public ISystem<100, PlayerGravityTuple>
{
public:
    void UpdateSpace(Handle<Space> space, PlayerGravityTuple::Range players) override;
    Handle<Class> GetType() const override;
};
}
