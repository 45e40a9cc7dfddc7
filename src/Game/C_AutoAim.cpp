/*
 * Registers the auto-aim component without properties, so its angle and allegiance come from code
 * or the defaults.
 */
#include "Game/C_AutoAim.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CAutoAim, "CAutoAim")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_AutoAim", true);
}
