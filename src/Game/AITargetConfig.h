#pragma once

#include <cstdint>

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// How a unit detects a target; held by CAITargeting as "Config".
struct AITargetConfig final
{
    virtual Handle<Class> GetType() const { return KindOf<AITargetConfig>(); }

    // Bit 1: the vision-cone test; bit 2: the distance test; any passing test
    // detects. Not stored in files: only code changes it.
    std::int32_t DetectionFlags = 3;
    // The distance test's radius while the unit holds no target (world units).
    float DistanceRadius = 20.0f;
    // Full opening angle of the vision cone (degrees).
    float VisionConeAngle = 45.0f;
    // Reach of the vision cone (world units).
    float VisionConeLength = 40.0f;
    // Kept with the record; no test reads it.
    float NoiseThreshold = 1.0f;
    // The distance test's radius while the unit holds a target (world units).
    float DisengageDistance = 100.0f;
};
}
