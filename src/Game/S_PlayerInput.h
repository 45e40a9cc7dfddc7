#pragma once

#include "Core/Core_ISystem.h"
#include "Game/C_InputHandler.h"
#include "Game/C_PlayerState.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Keeps every player's CInputHandler answering from the right device: once a
// frame, before any player system reads it, the gamepad flag is refreshed.
class SPlayerInput
    : public ISystem<0, EntityComponentTuple<TupleTags<tag_Player>, CInputHandler, const CPlayerState>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<tag_Player>, CInputHandler, const CPlayerState>;

    // The player's controller index replaces whatever ControlIndex a file held.
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CInputHandler>& input,
                    Handle<const CPlayerState>& player) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range players) override;
    Handle<Class> GetType() const override;
};
}
