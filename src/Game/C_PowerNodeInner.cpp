/*
 * Registers CPowerNodeInner with its base; Active gets no property and starts out false.
 */
#include "Game/C_PowerNodeInner.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPowerNodeInner, "CPowerNodeInner")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PowerNodeInner", true);
}
