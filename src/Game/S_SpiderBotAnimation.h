#pragma once

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_SpiderBot.h"

namespace Vireo
{
// Starts a spider bot's clip from its beginning whenever machine 0 enters a
// state, with the state's speed and looping; other frames leave the
// controller alone.
class SSpiderBotAnimation
    : public ISystem<11, EntityComponentTuple<TupleTags<>, CAnimationController, CAnimationObserver, CModel,
                                              CRigidBody, const CStateMachineManager, CSpiderBot>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<>, CAnimationController, CAnimationObserver, CModel, CRigidBody,
                                       const CStateMachineManager, CSpiderBot>;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;
};
}
