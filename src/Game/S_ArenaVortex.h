#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_ArenaController.h"
#include "Game/C_Vortex.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using VortexArenaTuple = EntityComponentTuple<CArenaController, CTransform, CStateMachineManager>;
using ArenaVortexTuple = EntityComponentTuple<TupleTags<tag_ArenaVortex>, CTransform, CVortex>;
using ArenaDebrisTuple = EntityComponentTuple<TupleTags<tag_Attractable>, CTransform, CRigidBody>;

// Ramps the arena vortices up over an arena's pull towards its centre, fading
// their swirl, and flings the loose bodies away once the pull ends.
class SArenaVortex : public ISystem<102, VortexArenaTuple, ArenaVortexTuple, ArenaDebrisTuple>
{
public:
    void UpdateSpace(Handle<Space> space, VortexArenaTuple::Range arenas, ArenaVortexTuple::Range vortices,
                     ArenaDebrisTuple::Range bodies) override;
    Handle<Class> GetType() const override { return GetStaticType<SArenaVortex>(); }
};
}
