/*
 * Registers CPlayerState and its handle type and defines GetType. Without properties here,
 * PlayerIndex and FireReleased take their starting values from the class's initialisers.
 */
#include "Game/C_PlayerState.h"

#include "Core/Core_Registration.h"

using Vireo::CPlayerState;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CPlayerState, "Handle<CPlayerState>")

VIREO_REGISTER_TYPE(CPlayerState, "CPlayerState")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_PlayerState", true);
}

namespace Vireo
{
Handle<Class> CPlayerState::GetType() const
{
    return GetStaticType<CPlayerState>();
}
}
