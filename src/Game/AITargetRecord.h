#pragma once

#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The unit a seeker has chosen, as SAITargeting saw it in its last update
// that sensed one. Only SAITargeting writes it.
struct AITargetRecord
{
    // The chosen unit's entity; the byte-0 id before the first choice.
    UniqueId Id = UniqueId(0);
    // The chosen unit's own position (relative to its parent).
    ZRV_Math::Vector3 Position;
    // Position minus the seeker's position.
    ZRV_Math::Vector3 Offset;
    // Squared length of Offset, all three axes.
    float DistanceSquared = 0.0f;
    // HeadingDelta from the seeker's forward heading to Offset's (radians).
    float Angle = 0.0f;
    // The chosen unit's position, read once more.
    ZRV_Math::Vector3 SeenPosition;
    // Always 0.
    float Extra = 0.0f;
};
}
