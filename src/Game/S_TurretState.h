#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_AIMovement.h"
#include "Game/C_AITargeting.h"
#include "Game/C_Turret.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using TurretTuple =
    EntityComponentTuple<TupleTags<>, CTransform, CStateMachineManager, CSoundEmitter, CTurret, CAITargeting, CAIMovement>;
using TurretPlayerTuple = EntityComponentTuple<TupleTags<tag_Player>, CTransform>;

// Runs machine 0 of every turret: hovers it 10 above the player, wakes it on
// a target, faces the target while tracking, asks for a shot after
// FireTimerMax seconds of tracking and tracks again when the shot's sound ends.
class STurretState : public ISystem<10, TurretTuple, TurretPlayerTuple>
{
public:
    static constexpr float k_HoverHeight = 10.0f;

    using TurretPlayerTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CStateMachineManager>& machines, Handle<CSoundEmitter>& emitter,
                    Handle<CTurret>& turret, Handle<CAITargeting>& targeting,
                    Handle<CAIMovement>& movement) override;
    void UpdateSpace(Handle<Space> space, TurretTuple::Range turrets, TurretPlayerTuple::Range players) override;
    Handle<Class> GetType() const override;
};
}
