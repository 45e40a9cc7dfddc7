#pragma once

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// An orb in the world, fired by a launcher: its flight time and the recall's
// path. SOrb moves it through the orb machine (machine 0 of its entity).
class COrb : public Component
{
public:
    COrb() = default;
    // Every field travels, so values written into the archetype reach each orb.
    COrb(const COrb& other) = default;
    ~COrb() override = default;

    Handle<Class> GetType() const override;

    // Transform position (relative to the parent, if any) when the recall began.
    ZRV_Math::Vector3 RecallStart{0.0f, 0.0f, 0.0f};
    // World point the recall flies to, refreshed every recall frame.
    ZRV_Math::Vector3 RecallTarget{0.0f, 0.0f, 0.0f};
    // Seconds of flight left before a thrown orb falls loose.
    float TimeInAir = 0.5f;
    // Seconds since the recall began.
    float RecallElapsed = 0.0f;
    // The launcher entity that fired the orb.
    UniqueId LauncherId{0};
};

// Machine 0 of the orb entity's CStateMachineManager.
enum OrbState : unsigned
{
    os_Thrown = 0,
    os_Loose = 1,
    os_Recalling = 2,
    os_Held = 3,
};

constexpr unsigned k_OrbMachine = 0;
}
