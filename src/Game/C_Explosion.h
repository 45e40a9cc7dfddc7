#pragma once

#include <cstdint>

#include "Core/Core_Component.h"

namespace Vireo
{
// A blast: SExplosion grows the entity's sensor capsule from 0 to Radius over
// Duration, pushes what it touches and damages carriers of TargetTag, then
// removes the entity. Radius, Damage, ApplyKnockback and KnockbackForce are
// stored in files; the rest is set by the code that makes the explosion.
class CExplosion : public Component
{
public:
    CExplosion() = default;
    CExplosion(const CExplosion& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CExplosion>(); }

    float GetRadius() const { return Radius; }
    void SetRadius(float radius) { Radius = radius; }
    float GetDamage() const { return Damage; }
    void SetDamage(float damage) { Damage = damage; }
    bool GetApplyKnockback() const { return ApplyKnockback; }
    void SetApplyKnockback(bool apply) { ApplyKnockback = apply; }
    float GetKnockbackForce() const { return KnockbackForce; }
    void SetKnockbackForce(float force) { KnockbackForce = force; }

    // Push at the centre, times the falloff and the target's mass; also the event's magnitude.
    float KnockbackForce = 50.0f;
    // Time over which the capsule grows to Radius: the explosion's whole life (s).
    float Duration = 0.5f;
    // Life left (s); set to Duration when the explosion starts.
    float TimeRemaining = 0.5f;
    // Final capsule radius and the falloff's distance scale (world units).
    float Radius = 10.0f;
    // Damage to a target at the centre.
    float Damage = 100.0f;
    // Whether the start throws four debris cubes.
    bool SpawnDebris = true;
    // Kept and stored; the push does not depend on it.
    bool ApplyKnockback = true;
    // Carriers of this tag are damaged as well as pushed.
    std::uint32_t TargetTag = 0;
};
}
