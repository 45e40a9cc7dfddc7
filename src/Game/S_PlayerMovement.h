#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_InputHandler.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_PlayerState.h"

namespace Vireo
{
using PlayerMoverTuple = EntityComponentTuple<CTransform, CRigidBody, CPlayerMovement, const CStateMachineManager,
                                              const CPlayerState, const CInputHandler>;
using PlayerCameraTuple = EntityComponentTuple<const CCamera, const CTransform>;

// Turns the body state and the move axes into the body's horizontal velocity
// and the player's facing, relative to the camera's flattened axes. The
// vertical velocity passes through for the gravity and sweep systems.
class SPlayerMovement : public ISystem<10, PlayerMoverTuple, PlayerCameraTuple>
{
public:
    void UpdateSpace(Handle<Space> space, PlayerMoverTuple::Range movers, PlayerCameraTuple::Range cameras) override;
    Handle<Class> GetType() const override;
};
}
