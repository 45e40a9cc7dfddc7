#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_ArenaController.h"

namespace Vireo
{
using MaterializeArenaTuple = EntityComponentTuple<CArenaController, CStateMachineManager, CTransform>;

// Follows the arenas of a space and changes nothing: a writer of their
// controllers, machines and transforms in the order of its update group.
class SArenaMaterialize : public ISystem<100, MaterializeArenaTuple>
{
public:
    void UpdateSpace(Handle<Space> space, MaterializeArenaTuple::Range arenas) override;
    Handle<Class> GetType() const override { return GetStaticType<SArenaMaterialize>(); }
};
}
