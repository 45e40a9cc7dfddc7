/*
 * Registers the full description of a unit's remains as properties bound straight to the fields:
 * final scale, face separation, lifetime and light.
 */
#include "Game/C_DeathObject.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CDeathObject, "CDeathObject")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_DeathObject", true);
    // An absolute scale: for a model at scale 2, a value of 2 leaves the size unchanged and 1
    // halves it.
    AddProperty("EndScaleMultiplier", &Vireo::CDeathObject::EndScaleMultiplier);
    AddProperty("FaceSeparationMax", &Vireo::CDeathObject::FaceSeparationMax);
    AddProperty("DeathTimerMax", &Vireo::CDeathObject::DeathTimerMax);
    AddProperty("LightEnabled", &Vireo::CDeathObject::LightEnabled);
    AddProperty("LightColor", &Vireo::CDeathObject::LightColor);
    AddProperty("LightIntensityMax", &Vireo::CDeathObject::LightIntensityMax);
    AddProperty("LightRadiusMax", &Vireo::CDeathObject::LightRadiusMax);
}
