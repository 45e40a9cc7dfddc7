/*
 * Describes the sentry to the type system: its three AI configs go through accessors, its four
 * proximity values straight to the fields. Timers, shield ids and blast values have no property
 * and start from the class defaults.
 */
#include "Game/C_Sentry.h"

#include "Core/Core_Registration.h"

using Vireo::CSentry;

VIREO_REGISTER_TYPE(CSentry, "CSentry")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Sentry", true);
    AddProperty("AttackMovementConfig", &CSentry::GetAttackMovementConfig, &CSentry::SetAttackMovementConfig);
    AddProperty("ShieldMovementConfig", &CSentry::GetShieldMovementConfig, &CSentry::SetShieldMovementConfig);
    AddProperty("TargetConfig", &CSentry::GetTargetConfig, &CSentry::SetTargetConfig);
    // Higher means rarer: with an even draw, 0.98 lets about 2 frames in 100 start an attack, 0.5
    // about half.
    AddProperty("ProximityChance", &CSentry::ProximityChance);
    AddProperty("ProximityRange", &CSentry::ProximityRange);
    AddProperty("ProximityGravityStrength", &CSentry::ProximityGravityStrength);
    AddProperty("ProximityCooldownTimerMax", &CSentry::ProximityCooldownTimerMax);
}
