#include "Game/VortexOrbitConfig.h"

#include "Core/Core_Registration.h"

using Vireo::VortexOrbitConfig;

VIREO_REGISTER_TYPE(VortexOrbitConfig, "VortexOrbitConfig")
{
    AddValueLifetime();
    // Set through the property, a new count rebuilds the ring.
    AddProperty("NumOrbiters", &VortexOrbitConfig::GetNumOrbiters, &VortexOrbitConfig::SetNumOrbiters);
    AddProperty("OrbitSpeed", &VortexOrbitConfig::OrbitSpeed);
    AddProperty("OrbitHeight", &VortexOrbitConfig::OrbitHeight);
}
