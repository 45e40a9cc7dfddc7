#pragma once

#include <vector>

#include "Core/Core_Component.h"
#include "Game/VortexOrbitConfig.h"

namespace Vireo
{
// Keeps rings of orbiters circling its entity; the rings are added by code,
// never read from files.
class CVortexCenter : public Component
{
public:
    CVortexCenter() = default;
    // Every copied ring is rebuilt for the copy.
    CVortexCenter(const CVortexCenter& other) = default;
    CVortexCenter& operator=(const CVortexCenter& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CVortexCenter>(); }

    // Appends a copy of ring, built at the vortex manager's next update. The
    // rings already held keep their flags: growing the list copies them, and a
    // copied ring would otherwise be rebuilt.
    void AddOrbitConfig(const VortexOrbitConfig& ring)
    {
        std::vector<int> flags;
        flags.reserve(OrbitConfigs.size());
        for (const VortexOrbitConfig& held : OrbitConfigs)
            flags.push_back(held.DirtyFlags);
        OrbitConfigs.push_back(ring);
        for (std::size_t i = 0; i < flags.size(); ++i)
            OrbitConfigs[i].DirtyFlags = flags[i];
    }

    // The rings in ring-index order.
    std::vector<VortexOrbitConfig> OrbitConfigs;
};
}
