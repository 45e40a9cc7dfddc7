/*
 * Registers CPlayerTargeting and its handle type. Only the range is a property; the candidates and
 * the marker id belong to the current lock.
 */
#include "Game/C_PlayerTargeting.h"

#include "Core/Core_Registration.h"

using Vireo::CPlayerTargeting;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CPlayerTargeting, "Handle<CPlayerTargeting>")

VIREO_REGISTER_TYPE(CPlayerTargeting, "CPlayerTargeting")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_PlayerTargeting", true);
    AddProperty("MaxTargetDistance", &CPlayerTargeting::MaxTargetDistance);
}
