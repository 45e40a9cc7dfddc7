/*
 * Describes the turret to the type system with its two AI configs as properties; shot timing,
 * projectile speed and aim point have none.
 */
#include "Game/C_Turret.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CTurret, "CTurret")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Turret", true);
    AddProperty("MovementConfig", &Vireo::CTurret::GetMovementConfig, &Vireo::CTurret::SetMovementConfig);
    AddProperty("TargetConfig", &Vireo::CTurret::GetTargetConfig, &Vireo::CTurret::SetTargetConfig);
}
