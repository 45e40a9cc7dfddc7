/*
 * Registers CPlayerPod with its base and no properties, as Lit and SpotlightId are run-time state.
 */
#include "Game/C_PlayerPod.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPlayerPod, "CPlayerPod")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PlayerPod", true);
}
