/*
 * Registers the vortex component and binds its five tuning fields by member pointer, so a value
 * written through reflection meets no setter that would clamp it.
 */
#include "Game/C_Vortex.h"

#include "Core/Core_Registration.h"

using Vireo::CVortex;

VIREO_REGISTER_TYPE(CVortex, "CVortex")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Vortex", true);
    AddProperty("Strength", &CVortex::Strength);
    AddProperty("ForceMax", &CVortex::ForceMax);
    AddProperty("Radius", &CVortex::Radius);
    AddProperty("Orbit", &CVortex::Orbit);
    AddProperty("OrbitStrength", &CVortex::OrbitStrength);
}
