/*
 * Registers CPowerNodeOuter with its base and no properties; Active and WindowTimer change at run
 * time.
 */
#include "Game/C_PowerNodeOuter.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPowerNodeOuter, "CPowerNodeOuter")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PowerNodeOuter", true);
}
