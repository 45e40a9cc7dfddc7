/*
 * Registers the four steering values as named properties of a value type; the defaults come from
 * the member initialisers in the header.
 */
#include "Game/AIMovementConfig.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::AIMovementConfig, "AIMovementConfig")
{
    AddValueLifetime();
    AddProperty("MovementSpeed", &Vireo::AIMovementConfig::MovementSpeed);
    AddProperty("Acceleration", &Vireo::AIMovementConfig::Acceleration);
    AddProperty("MinimumTargetDistance", &Vireo::AIMovementConfig::MinimumTargetDistance);
    AddProperty("TurnSpeed", &Vireo::AIMovementConfig::TurnSpeed);
}
