/*
 * Registers the marker CPowerNodeOuterShell, which adds no fields of its own and so lists no
 * properties.
 */
#include "Game/C_PowerNodeOuterShell.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPowerNodeOuterShell, "CPowerNodeOuterShell")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PowerNodeOuterShell", true);
}
