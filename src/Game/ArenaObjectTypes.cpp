/*
 * Registers the object kinds by name as a 32-bit unsigned enum. A combined mask has no constant of
 * its own: turret and pillar give 1 | 4 = 5.
 */
#include "Game/ArenaObjectTypes.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::ArenaObjectTypes, "ArenaObjectTypes")
{
    AddValueLifetime();
    SetIntegralType<std::uint32_t>();
    AddEnumConstant("aot_None", Vireo::aot_None);
    AddEnumConstant("aot_Turret", Vireo::aot_Turret);
    AddEnumConstant("aot_SpiderBot", Vireo::aot_SpiderBot);
    AddEnumConstant("aot_Pillar", Vireo::aot_Pillar);
    AddEnumConstant("aot_Sentry", Vireo::aot_Sentry);
}
