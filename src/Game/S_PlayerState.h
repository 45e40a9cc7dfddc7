#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_InputHandler.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_PlayerState.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using PlayerStateTuple = EntityComponentTuple<TupleTags<tag_Player>, const CTransform, CPlayerState,
                                              CStateMachineManager, const COrbLauncher, const CInputHandler,
                                              CPlayerMovement>;
using PlayerStateOrbTuple = EntityComponentTuple<TupleTags<tag_Orb>, const CStateMachineManager>;

// Turns the player's input into requests on its body machine (0), times the
// dives, and moves the launcher machine (1) when a draw or a recall starts or
// ends. Every other player system reacts to the body state, not to input.
class SPlayerState : public ISystem<9, PlayerStateTuple, PlayerStateOrbTuple>
{
public:
    // The orbs' hook stays the empty one.
    using PlayerStateOrbTuple::TupleAdded;
    // The first frame a new player is seen has Idle beginning.
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform, Handle<CPlayerState>& player,
                    Handle<CStateMachineManager>& machines, Handle<const COrbLauncher>& launcher,
                    Handle<const CInputHandler>& input, Handle<CPlayerMovement>& movement) override;
    void UpdateSpace(Handle<Space> space, PlayerStateTuple::Range players,
                     PlayerStateOrbTuple::Range orbs) override;
    Handle<Class> GetType() const override;

    // Right trigger past 0.1 with a gamepad, else the left mouse button.
    static bool IsFireHeld(const CInputHandler& input);
    // Pad A pressed this frame with a gamepad, else the right mouse button.
    static bool IsDiveTriggered(const CInputHandler& input);

private:
    // Fire and dive while Idle, Walk or Run; true when they took the frame.
    static bool i_CheckActionInput(const CInputHandler& input, CPlayerState& player, const StateMachine& launcher,
                                   StateMachine& body, const StateMachine* orb);
};
}
