#pragma once

#include <cstdint>
#include <unordered_map>

#include "Core/Core_Component.h"

namespace Vireo
{
// The health of a unit that can be hurt. Every hit goes through ApplyDamage,
// which honours the damage cooldown and the damageable switch; SHealth counts
// the cooldown down and carries out the death at zero. Only MaxHealth and
// Health are stored in files.
class CHealth : public Component
{
public:
    CHealth() = default;
    CHealth(const CHealth& other) = default;
    ~CHealth() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CHealth>(); }

    // One hit of damage type 0: ignored while cooling down or shielded; health
    // never drops below 0, and the hit starts type 0's cooldown (0 without an entry).
    void ApplyDamage(float amount)
    {
        if (!CanTakeDamage())
            return;
        Health = Health - amount > 0.0f ? Health - amount : 0.0f;
        const auto entry = DamageCooldowns.find(0);
        DamageCooldown = entry != DamageCooldowns.end() ? entry->second : 0.0f;
    }

    float GetMaxHealth() const { return MaxHealth; }
    // Negative values become 0; setting the maximum refills the unit.
    void SetMaxHealth(float value)
    {
        MaxHealth = value < 0.0f ? 0.0f : value;
        Health = MaxHealth;
    }
    float GetCurrentHealth() const { return Health; }
    // Clamped to [0, MaxHealth].
    void SetCurrentHealth(float value)
    {
        if (value < 0.0f)
            Health = 0.0f;
        else if (value > MaxHealth)
            Health = MaxHealth;
        else
            Health = value;
    }

    // A hit of damageType starts a cooldown of 1 s from now on.
    void SetDamageCooldown(std::uint32_t damageType) { DamageCooldowns[damageType] = 1.0f; }
    // Counts the cooldown down by dt (s), never below 0.
    void UpdateDamageCooldown(float dt)
    {
        DamageCooldown -= dt;
        if (DamageCooldown <= 0.0f)
            DamageCooldown = 0.0f;
    }
    bool IsDead() const { return Health <= 0.0f; }
    bool CanTakeDamage() const { return DamageCooldown <= 0.0f && Damageable; }
    void SetDamageable(bool value) { Damageable = value; }

    // Upper bound of Health for the property setter.
    float MaxHealth = 100.0f;
    // Dead at 0 or below.
    float Health = 100.0f;
    // Time left before the next hit is accepted (s).
    float DamageCooldown = 0.0f;
    // Hits are ignored while false.
    bool Damageable = true;
    // The cooldown (s) that a hit of each damage type starts.
    std::unordered_map<std::uint32_t, float> DamageCooldowns;
};
}
