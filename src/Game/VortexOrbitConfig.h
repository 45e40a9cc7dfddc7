#pragma once

#include <cstdint>

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Core/Resources/Core_Archetype.h"
#include "Reflection/Class.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One ring of orbiters around a vortex centre: how many, how far out, how fast,
// and the template every orbiter of the ring is copied from.
class VortexOrbitConfig
{
public:
    // Bit of DirtyFlags asking the vortex manager to rebuild the ring's orbiters.
    static constexpr int k_Rebuild = 1;
    // The phase starts again at 0 once it reaches a full turn.
    static constexpr float k_FullTurn = 6.2831855f;

    VortexOrbitConfig() = default;
    // A copied ring is always rebuilt.
    VortexOrbitConfig(const VortexOrbitConfig& other)
        : OrbiterArchetype(other.OrbiterArchetype), OrbitSpeed(other.OrbitSpeed), OrbitHeight(other.OrbitHeight),
          OrbitOffset(other.OrbitOffset), NumOrbiters(other.NumOrbiters), OrbitPhase(other.OrbitPhase), DirtyFlags(-1)
    {
    }
    VortexOrbitConfig& operator=(const VortexOrbitConfig& other)
    {
        if (this == &other)
            return *this;
        OrbiterArchetype = other.OrbiterArchetype;
        OrbitSpeed = other.OrbitSpeed;
        OrbitHeight = other.OrbitHeight;
        OrbitOffset = other.OrbitOffset;
        NumOrbiters = other.NumOrbiters;
        OrbitPhase = other.OrbitPhase;
        DirtyFlags = -1;
        return *this;
    }
    virtual ~VortexOrbitConfig() = default;

    virtual Handle<Class> GetType() const { return KindOf<VortexOrbitConfig>(); }

    std::uint32_t GetNumOrbiters() const { return NumOrbiters; }
    // Marks the ring for a rebuild, then stores the count.
    void SetNumOrbiters(std::uint32_t count)
    {
        DirtyFlags |= k_Rebuild;
        NumOrbiters = count;
    }
    ZRV_Math::Vector3& GetOrbitOffset() { return OrbitOffset; }
    // Moves the ring at once; no rebuild.
    void SetOrbitOffset(const ZRV_Math::Vector3& offset) { OrbitOffset = offset; }
    float GetOrbitPhase() const { return OrbitPhase; }
    // Turns the ring by OrbitSpeed * dt (dt in seconds); a phase of a full turn or more becomes 0.
    void AdvancePhase(float dt)
    {
        if (OrbitPhase < k_FullTurn)
            OrbitPhase = OrbitSpeed * dt + OrbitPhase;
        else
            OrbitPhase = 0.0f;
    }
    int GetDirtyFlags() const { return DirtyFlags; }
    void ClearDirtyFlags() { DirtyFlags = 0; }

    // Needs a CTransform and a CVortexOrbiter before the ring is built.
    Archetype OrbiterArchetype;
    // Radians per second, added once for every orbiter placed.
    float OrbitSpeed = 1.0f;
    // The ring's radius.
    float OrbitHeight = 1.0f;
    // Added to every orbiter position of the ring.
    ZRV_Math::Vector3 OrbitOffset;
    std::uint32_t NumOrbiters = 8;
    // Radians, shared by the ring's orbiters.
    float OrbitPhase = 0.0f;
    int DirtyFlags = k_Rebuild;
};
}
