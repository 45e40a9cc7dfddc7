#pragma once

#include <cstdint>

#include "Core/Core_Component.h"
#include "Game/AIMovementConfig.h"
#include "Game/AITargetConfig.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// Machine 0 of a sentry and its states.
constexpr unsigned k_SentryMachine = 0;
enum SentryState : unsigned
{
    sns_Dormant = 0,
    sns_Awaken = 1,
    sns_Engage = 2,
    sns_ProximityAttack = 3,
    sns_ShieldCharge = 4,
    sns_ShieldHold = 5,
    sns_ShieldRetract = 6,
    // Handled by the state, animation and sound systems, but nothing enters it.
    sns_TakeDamage = 7,
};

// A sentry's tuning and the values its state, proximity and shield systems
// keep between frames.
class CSentry : public Component
{
public:
    CSentry() = default;
    CSentry(const CSentry& other) = default;
    CSentry& operator=(const CSentry& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CSentry>(); }

    AIMovementConfig GetAttackMovementConfig() const { return AttackMovementConfig; }
    void SetAttackMovementConfig(const AIMovementConfig& config) { AttackMovementConfig = config; }
    AIMovementConfig GetShieldMovementConfig() const { return ShieldMovementConfig; }
    void SetShieldMovementConfig(const AIMovementConfig& config) { ShieldMovementConfig = config; }
    AITargetConfig GetTargetConfig() const { return TargetConfig; }
    void SetTargetConfig(const AITargetConfig& config) { TargetConfig = config; }

    // Kept for the unused damage state; nothing lowers it.
    std::int32_t HitsRemaining = 2;
    AIMovementConfig AttackMovementConfig;
    AIMovementConfig ShieldMovementConfig;
    AITargetConfig TargetConfig;
    // While engaged and the target is within ProximityRange, a frame whose
    // draw in [0, 1] exceeds ProximityChance starts a proximity attack.
    float ProximityChance = 0.98f;
    float ProximityRange = 30.0f;
    // Kept for files and the editor; nothing reads it.
    float ProximityGravityStrength = 5.0f;
    // Seconds from the proximity blast back to engaging.
    float ProximityCooldownTimerMax = 1.0f;
    float ProximityCooldownTimer = 1.0f;
    bool ProximityAttackFired = false;
    // The vortex radius while winding up and the blast's radius.
    float ProximityAttackRadius = 20.0f;
    float ProximityExplosionDuration = 0.2f;
    float ProximityKnockbackForce = 150.0f;
    float ProximityDamage = 100.0f;
    // Lifetime of one shield attack's wall and slab (s).
    float ShieldAttackTimeMax = 2.0f;
    float ShieldAttackTimer = 0.0f;
    // Seconds of not drawing that end a shield hold.
    float ShieldHoldTimeMax = 1.0f;
    float ShieldHoldTimer = 1.0f;
    // The current shield attack's wall and slab; all bytes 0xFF before the first.
    UniqueId ShieldId = UniqueId(0xFF);
    UniqueId AttackShieldId = UniqueId(0xFF);
};
}
