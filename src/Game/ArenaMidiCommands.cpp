/*
 * Registers the enum with the reflection system as a 32-bit unsigned type with one named constant.
 */
#include "Game/ArenaMidiCommands.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::ArenaMidiCommands, "ArenaMidiCommands")
{
    AddValueLifetime();
    SetIntegralType<std::uint32_t>();
    AddEnumConstant("amc_CenterLight_Pulse", Vireo::amc_CenterLight_Pulse);
}
