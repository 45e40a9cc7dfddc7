/*
 * Registers the channel mask enumeration as an int, with no named constants.
 */
#include "Game/GameChannels.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::GameChannels, "GameChannels")
{
    AddValueLifetime();
    SetIntegralType<int>();
}
