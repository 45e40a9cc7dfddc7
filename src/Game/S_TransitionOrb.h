#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_TransitionOrb.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using TransitionOrbTuple = EntityComponentTuple<CModel, CTransform, CTransitionOrb>;
using TransitionGoalTuple = EntityComponentTuple<TupleTags<tag_ArenaTransitionOrigin>, CTransform>;

// Pulls every transition orb toward its goal, the last transition-origin
// marker of the space or, with none left, the orb's own TargetPosition; the
// left stick of pad 0 builds up a drift that stays when it is let go.
class STransitionOrb : public ISystem<100, TransitionOrbTuple, TransitionGoalTuple>
{
public:
    void UpdateSpace(Handle<Space> space, TransitionOrbTuple::Range orbs, TransitionGoalTuple::Range goals) override;
    Handle<Class> GetType() const override;
};
}
