#pragma once

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_MasterTurret.h"

namespace Vireo
{
// Holds the master turrets that carry an animation rig; their look follows the
// music alone, so it plays nothing.
class SMasterTurretAnimation
    : public ISystem<11, EntityComponentTuple<CAnimationController, CAnimationObserver, CModel,
                                              const CStateMachineManager, CMasterTurret>>
{
public:
    Handle<Class> GetType() const override;
};
}
