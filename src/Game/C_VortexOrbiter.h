#pragma once

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// Marks an entity as one orbiter of a vortex centre's ring: the vortex manager
// moves it to its slot on that ring every frame.
class CVortexOrbiter : public Component
{
public:
    CVortexOrbiter() = default;
    CVortexOrbiter(const CVortexOrbiter& other) = default;
    CVortexOrbiter& operator=(const CVortexOrbiter& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CVortexOrbiter>(); }

    // The centre entity whose ring this is.
    UniqueId CenterId{0};
    // Index into the centre's OrbitConfigs.
    int RingIndex = 0;
    // Place on the ring, 0 to NumOrbiters - 1.
    int SlotIndex = 0;
};
}
