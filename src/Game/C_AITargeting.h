#pragma once

#include "Core/Core_Component.h"
#include "Game/AIAllegiance.h"
#include "Game/AITargetConfig.h"
#include "Game/AITargetRecord.h"

namespace Vireo
{
// What a seeker looks for and the unit it has chosen. SAITargeting refreshes
// the choice once a frame; the enemy state systems read it. "TargetAllegiance"
// and "Config" are stored in files.
class CAITargeting : public Component
{
public:
    CAITargeting() = default;
    CAITargeting(const CAITargeting& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CAITargeting>(); }

    // Whether this frame's update sensed a unit.
    bool HasTarget() const { return TargetAcquired; }
    // The last unit chosen; kept when the target is lost.
    AITargetRecord& GetTarget() { return Target; }
    const AITargetRecord& GetTarget() const { return Target; }
    void SetTarget(const AITargetRecord& record)
    {
        TargetAcquired = true;
        Target = record;
    }
    // Loses the target; the record keeps the last unit's values.
    void ClearTarget() { TargetAcquired = false; }

    AITargetConfig& GetConfig() { return Config; }
    // Property getter: a copy.
    AITargetConfig GetConfigCopy() const { return Config; }
    // Copies the six settings, the detection flags included.
    void SetConfig(const AITargetConfig& config)
    {
        Config.DetectionFlags = config.DetectionFlags;
        Config.DistanceRadius = config.DistanceRadius;
        Config.VisionConeAngle = config.VisionConeAngle;
        Config.VisionConeLength = config.VisionConeLength;
        Config.NoiseThreshold = config.NoiseThreshold;
        Config.DisengageDistance = config.DisengageDistance;
    }

    // Whether the target lies closer than distance (by the last update's squared distance).
    bool IsTargetWithin(float distance) const { return distance * distance > Target.DistanceSquared; }

    AIAllegiance GetTargetAllegiance() const { return TargetAllegiance; }
    void SetTargetAllegiance(AIAllegiance allegiance) { TargetAllegiance = allegiance; }

    bool TargetAcquired = false;
    AITargetRecord Target;
    // Sides sought, compared as bits with each unit's allegiance: neutral finds nothing.
    AIAllegiance TargetAllegiance = aia_Neutral;
    AITargetConfig Config;
};
}
