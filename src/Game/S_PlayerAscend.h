#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_PlayerState.h"

namespace Vireo
{
using PlayerAscendTuple = EntityComponentTuple<CPlayerState, CStateMachineManager, CTransform, CRigidBody>;

// Freezes the player's body in the frame its ascend begins; nothing thaws it.
class SPlayerAscend : public ISystem<100, PlayerAscendTuple>
{
public:
    void UpdateSpace(Handle<Space> space, PlayerAscendTuple::Range players) override;
    Handle<Class> GetType() const override;
};
}
