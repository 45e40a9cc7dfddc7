/*
 * Registers five of the detection settings as named properties. DetectionFlags is left out, so it
 * stays at its initial 3 unless code changes it.
 */
#include "Game/AITargetConfig.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::AITargetConfig, "AITargetConfig")
{
    AddValueLifetime();
    AddProperty("DistanceRadius", &Vireo::AITargetConfig::DistanceRadius);
    AddProperty("VisionConeAngle", &Vireo::AITargetConfig::VisionConeAngle);
    AddProperty("VisionConeLength", &Vireo::AITargetConfig::VisionConeLength);
    AddProperty("NoiseThreshold", &Vireo::AITargetConfig::NoiseThreshold);
    AddProperty("DisengageDistance", &Vireo::AITargetConfig::DisengageDistance);
}
