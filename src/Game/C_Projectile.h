#pragma once

#include <cstdint>

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// A shot that flies until its lifetime runs out or it touches the level
// (tag 5) other than its owner; SProjectile then ends it with an explosion
// that hurts carriers of TargetTag. Set by code only; nothing is stored in files.
class CProjectile : public Component
{
public:
    CProjectile() = default;
    CProjectile(const CProjectile& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CProjectile>(); }

    // While set, Lifetime counts down.
    bool HasLifetime = true;
    // Time left before the projectile ends itself (s).
    float Lifetime = 3.0f;
    // Handed to the explosion's TargetTag.
    std::uint32_t TargetTag = 0;
    // The entity that fired it: contacts with it never end the projectile.
    UniqueId OwnerId = UniqueId(0);
};
}
