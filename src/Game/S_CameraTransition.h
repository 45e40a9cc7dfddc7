#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Game/C_GameCamera.h"
#include "Game/C_TransitionOrb.h"

namespace Vireo
{
using TransitionCameraTuple = EntityComponentTuple<const CCamera, CGameCamera, const CTransform>;
using TransitionOrbTuple = EntityComponentTuple<const CTransitionOrb, const CTransform>;

// Steers every game camera through the scripted moments of play: a respawn
// (13) refocuses on the player, the player's death (15) pulls the camera
// back, an arena transition's start (24) and last phase (22) hand the focus
// to the player and to the transition orbs. Left Control fires these by hand.
class SCameraTransition : public ISystem<9, TransitionCameraTuple, TransitionOrbTuple>
{
public:
    void UpdateSpace(Handle<Space> space, TransitionCameraTuple::Range cameras,
                     TransitionOrbTuple::Range orbs) override;
    Handle<Class> GetType() const override;
};
}
