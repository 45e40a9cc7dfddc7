#include "Game/AIMovementConfig.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> AIMovementConfig::GetType() const
{
    return KindOf<AIMovementConfig>();
}
}

VIREO_REGISTER_TYPE(Vireo::AIMovementConfig, "AIMovementConfig")
{
    AddValueLifetime();
    AddProperty("MovementSpeed", &Vireo::AIMovementConfig::MovementSpeed);
    AddProperty("Acceleration", &Vireo::AIMovementConfig::Acceleration);
    AddProperty("MinimumTargetDistance", &Vireo::AIMovementConfig::MinimumTargetDistance);
    AddProperty("TurnSpeed", &Vireo::AIMovementConfig::TurnSpeed);
}
