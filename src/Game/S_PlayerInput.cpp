/*
 * Gives each player's input handler its controller index and keeps its connection flag current.
 * The index is copied on joining and not refreshed in the update, so a later change to PlayerIndex
 * is not picked up here.
 */
#include "Game/S_PlayerInput.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SPlayerInput, "SPlayerInput")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerInput", false);
}

namespace Vireo
{
void SPlayerInput::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CInputHandler>& input,
                              Handle<const CPlayerState>& player)
{
    if (input.IsValid() && player.IsValid())
        input->ControlIndex = static_cast<std::int32_t>(player->PlayerIndex);
}

void SPlayerInput::UpdateSpace(Handle<Space>, Tuple::Range players)
{
    for (const auto entry : players)
    {
        // The tag list takes no slot in the tuple, so index 0 is the input handler.
        const Handle<CInputHandler>& input = entry.Get<0>();
        if (input.IsValid())
            input->UpdateGamepadConnected();
    }
}

Handle<Class> SPlayerInput::GetType() const
{
    return GetStaticType<SPlayerInput>();
}
}
