#pragma once

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_PlayerState.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Starts the player's clip for each body state the frame it begins, with the
// state's speed and looping (walk and run follow the speed just set by
// movement), and registers the footstep and dive marks the sound listens for.
class SPlayerAnimation
    : public ISystem<11, EntityComponentTuple<TupleTags<tag_Player>, CAnimationController, CAnimationObserver,
                                              const CStateMachineManager, const CPlayerState, const CPlayerMovement>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<tag_Player>, CAnimationController, CAnimationObserver,
                                       const CStateMachineManager, const CPlayerState, const CPlayerMovement>;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CAnimationController>& controller, Handle<CAnimationObserver>& observer,
                    Handle<const CStateMachineManager>& machines, Handle<const CPlayerState>& state,
                    Handle<const CPlayerMovement>& movement) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;
};

// The marks SPlayerAnimation registers: ids 0 and 1 step while walking, 2 and 3
// while running, 4 and 5 land the dive.
enum PlayerAnimationMark : int
{
    pam_WalkStepA = 0,
    pam_WalkStepB = 1,
    pam_RunStepA = 2,
    pam_RunStepB = 3,
    pam_DiveLandA = 4,
    pam_DiveLandB = 5,
};
}
