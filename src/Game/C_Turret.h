#pragma once

#include "Core/Core_Component.h"
#include "Game/AIMovementConfig.h"
#include "Game/AITargetConfig.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Machine 0 of a turret and its states.
constexpr unsigned k_TurretMachine = 0;
enum TurretState : unsigned
{
    ts_Idle = 0,
    ts_Track = 1,
    ts_Fire = 2,
};

// A hovering turret's tuning and its shot in progress. Only the two configs
// are stored in files; the rest starts from its defaults in every turret.
class CTurret : public Component
{
public:
    CTurret() = default;
    CTurret(const CTurret& other) = default;
    CTurret& operator=(const CTurret& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CTurret>(); }

    AIMovementConfig GetMovementConfig() const { return MovementConfig; }
    void SetMovementConfig(const AIMovementConfig& config) { MovementConfig = config; }
    AITargetConfig GetTargetConfig() const { return TargetConfig; }
    void SetTargetConfig(const AITargetConfig& config) { TargetConfig = config; }

    // Handed to the turret's movement and targeting when it joins its state system.
    AIMovementConfig MovementConfig;
    AITargetConfig TargetConfig;
    // Seconds of tracking between two shots.
    float FireTimerMax = 3.0f;
    // Countdown to the next shot (s); runs only while tracking.
    float FireTimer = 3.0f;
    // Speed of a launched projectile (units per second).
    float ProjectileSpeed = 100.0f;
    // Where this shot's projectiles fly, chosen when the shot begins.
    ZRV_Math::Vector3 AimPoint{0.0f, 0.0f, 0.0f};
};
}
