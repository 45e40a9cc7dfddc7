/*
 * Registers the orb component with sleepTime as its one property; sleepCountdown stays run-time
 * only.
 */
#include "Game/C_Exp.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CExp, "CExp")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Exp", true);
    AddProperty("sleepTime", &Vireo::CExp::sleepTime);
}
