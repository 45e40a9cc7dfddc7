#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Checkpoint.h"
#include "Game/C_GameManager.h"
#include "Game/C_PlayerState.h"
#include "Util/UniqueId.h"

namespace Vireo
{
using CheckpointManagerTuple = EntityComponentTuple<CGameManager>;
using CheckpointPlayerTuple = EntityComponentTuple<CTransform, CPlayerState>;
using CheckpointTuple = EntityComponentTuple<CTransform, CCheckpoint, CStateMachineManager, CPointLight>;

// Keeps one checkpoint active (the last one a player came near or that was
// designated), respawns a "Player" there once no player has existed for its
// delay, announces it with event 13 and uses up one of the remaining pods.
// The checkpoint's light glows while active and dims with the count-down.
class SCheckpoint : public ISystem<10, CheckpointManagerTuple, CheckpointPlayerTuple, CheckpointTuple>
{
public:
    using CheckpointManagerTuple::TupleAdded;
    using CheckpointPlayerTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CCheckpoint>& checkpoint, Handle<CStateMachineManager>& machines,
                    Handle<CPointLight>& light) override;
    void UpdateSpace(Handle<Space> space, CheckpointManagerTuple::Range managers,
                     CheckpointPlayerTuple::Range players, CheckpointTuple::Range checkpoints) override;
    Handle<Class> GetType() const override;

private:
    void i_Respawn(const Handle<Space>& space, const ZRV_Math::Vector3& at, CheckpointManagerTuple::Range managers);

    int playerCount = 0;
    // The checkpoint that last became active, in whichever space.
    UniqueId activeCheckpointId;
};
}
