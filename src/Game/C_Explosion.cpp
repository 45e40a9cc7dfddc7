/*
 * Registers the explosion component and routes its four stored values through getter and setter
 * pairs. Duration, TimeRemaining, SpawnDebris and TargetTag are not registered, so a loaded
 * explosion has their defaults until code sets them.
 */
#include "Game/C_Explosion.h"

#include "Core/Core_Registration.h"

using Vireo::CExplosion;

VIREO_REGISTER_TYPE(CExplosion, "CExplosion")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_Explosion", true);
    AddProperty("Radius", &CExplosion::GetRadius, &CExplosion::SetRadius);
    AddProperty("Damage", &CExplosion::GetDamage, &CExplosion::SetDamage);
    AddProperty("ApplyKnockback", &CExplosion::GetApplyKnockback, &CExplosion::SetApplyKnockback);
    AddProperty("KnockbackForce", &CExplosion::GetKnockbackForce, &CExplosion::SetKnockbackForce);
}
