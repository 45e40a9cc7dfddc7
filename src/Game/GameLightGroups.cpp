/*
 * Registers the light groups over an unsigned int; a group needs its own line here to be known by
 * name.
 */
#include "Game/GameLightGroups.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::GameLightGroups, "GameLightGroups")
{
    AddValueLifetime();
    SetIntegralType<unsigned int>();
    AddEnumConstant("g_Global", Vireo::g_Global);
    AddEnumConstant("g_SpiderBot", Vireo::g_SpiderBot);
    AddEnumConstant("g_Sentry", Vireo::g_Sentry);
    AddEnumConstant("g_Player", Vireo::g_Player);
}
