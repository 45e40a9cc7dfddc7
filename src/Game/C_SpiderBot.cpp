/*
 * Describes the spider bot to the type system, with blast and baby settings bound straight to the
 * fields and the four AI configs going through accessors. Countdowns, strafe values and the dive
 * target have no property, as the state system keeps them at run time.
 */
#include "Game/C_SpiderBot.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CSpiderBot, "CSpiderBot")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_SpiderBot", true);
    AddProperty("ExplodeRadius", &Vireo::CSpiderBot::ExplodeRadius);
    AddProperty("ExplodeDamage", &Vireo::CSpiderBot::ExplodeDamage);
    AddProperty("ExplodeKnockbackForce", &Vireo::CSpiderBot::ExplodeKnockbackForce);
    AddProperty("CreateBabies", &Vireo::CSpiderBot::CreateBabies);
    // Matters only while CreateBabies is true.
    AddProperty("NumberOfBabies", &Vireo::CSpiderBot::NumberOfBabies);
    // The setter replaces the whole config, so changing one value means reading the config,
    // altering a copy and writing that back.
    AddProperty("AwakenMovementConfig", &Vireo::CSpiderBot::GetAwakenMovementConfig,
                &Vireo::CSpiderBot::SetAwakenMovementConfig);
    AddProperty("StrafeMovementConfig", &Vireo::CSpiderBot::GetStrafeMovementConfig,
                &Vireo::CSpiderBot::SetStrafeMovementConfig);
    AddProperty("DiveMovementConfig", &Vireo::CSpiderBot::GetDiveMovementConfig,
                &Vireo::CSpiderBot::SetDiveMovementConfig);
    AddProperty("TargetConfig", &Vireo::CSpiderBot::GetTargetConfig, &Vireo::CSpiderBot::SetTargetConfig);
}
