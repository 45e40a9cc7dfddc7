/*
 * Registers the torch system and gives it an empty update, so running it changes nothing on the
 * torches.
 */
#include "Game/S_Torch.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::STorch, "STorch")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Torch", false);
}

namespace Vireo
{
void STorch::UpdateSpace(Handle<Space>, TorchTuple::Range)
{
}
}
