/*
 * Registers the wave conditions by name as a 32-bit unsigned enum in which zero stands for no
 * condition.
 */
#include "Game/ArenaWaveConditions.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::ArenaWaveConditions, "ArenaWaveConditions")
{
    AddValueLifetime();
    SetIntegralType<std::uint32_t>();
    AddEnumConstant("awc_None", Vireo::awc_None);
    AddEnumConstant("awc_EnemiesCleared", Vireo::awc_EnemiesCleared);
}
