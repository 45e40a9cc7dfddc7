#pragma once

#include <vector>

#include "Core/Core_Component.h"
#include "Core/Core_CoreObject.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// The player's lock-on: how far a target may be, and the current lock, which
// SPlayerTargeting keeps. A lock exists while LockMarkerId names a marker.
class CPlayerTargeting : public Component
{
public:
    CPlayerTargeting() = default;
    // The lock travels with the copy, marker id and candidates included.
    CPlayerTargeting(const CPlayerTargeting& other) = default;
    ~CPlayerTargeting() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CPlayerTargeting>(); }

    bool HasLock() const { return LockMarkerId != k_ObjectInvalid; }

    // The candidates of the last lock or switch, best first; the first is the target.
    std::vector<UniqueId> TargetCandidates;
    // The marker entity while locked, k_ObjectInvalid otherwise.
    UniqueId LockMarkerId = k_ObjectInvalid;
    // World units.
    float MaxTargetDistance = 200.0f;
};
}
