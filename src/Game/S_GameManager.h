#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_AITargeting.h"
#include "Game/C_GameManager.h"
#include "Game/C_UnitTag.h"

namespace Vireo
{
using GameManagerTuple = EntityComponentTuple<CGameManager, CStateMachineManager, CSoundEmitter>;
using EngagedUnitTuple = EntityComponentTuple<CAITargeting, CUnitTag>;

// Counts the enemy units that have a target and drives the game manager's
// machine 0: calm (0) while none is engaged, combat (1) as soon as one is,
// and calm again once none is and the combat has lasted its minimum.
class SGameManager : public ISystem<11, GameManagerTuple, EngagedUnitTuple>
{
public:
    using EngagedUnitTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CGameManager>& manager,
                    Handle<CStateMachineManager>& machines, Handle<CSoundEmitter>& emitter) override;
    void UpdateSpace(Handle<Space> space, GameManagerTuple::Range managers, EngagedUnitTuple::Range units) override;
    Handle<Class> GetType() const override;

    // How long a combat lasts at least (s).
    float CombatMinimumTime = 1.0f;
    // What is left of that minimum; one timer for every manager.
    float CombatTimer = 1.0f;
};
}
