#pragma once

#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// The player's sounds and ears: the listener follows the player and faces as
// the camera does (the one the player's movement steers by), and the body and
// launcher machines, the footstep marks of the clips and the draw
// sound's "Hold" marker queue the player's sound events.
class SPlayerSound
    : public ISystem<10,
                     EntityComponentTuple<TupleTags<tag_Player>, CSoundEmitter, const CTransform,
                                          const CAnimationObserver, const CStateMachineManager>,
                     EntityComponentTuple<const CCamera, const CTransform>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<tag_Player>, CSoundEmitter, const CTransform,
                                       const CAnimationObserver, const CStateMachineManager>;
    using CameraTuple = EntityComponentTuple<const CCamera, const CTransform>;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples, CameraTuple::Range cameras) override;
    Handle<Class> GetType() const override;
};

// The sound event ids of the player's bank.
enum PlayerSoundEvent : std::uint32_t
{
    pse_Dive = 0x79CDD303u,
    pse_Draw = 0xA8AA2C47u,
    pse_RecallStart = 0x53905484u,
    pse_RecallCatch = 0xCEDF53A0u,
    pse_Footstep = 0x923BCB33u,
    pse_DrawHold = 0xC506A80Cu,
    pse_Fire = 0xB77690EFu,
};
}
