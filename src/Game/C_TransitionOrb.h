#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// An orb that glides toward the arena transition's goal and that the left
// stick can push off course. Only InputStrength is stored in files; the copy
// carries the rest, so values written into an archetype reach its copies.
class CTransitionOrb : public Component
{
public:
    CTransitionOrb() = default;
    CTransitionOrb(const CTransitionOrb& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CTransitionOrb>(); }

    // Goal used while no transition-origin entity exists.
    ZRV_Math::Vector3 TargetPosition;
    // Drift added to the position every frame; the stick changes x and z.
    ZRV_Math::Vector3 InputOffset;
    // Scale of the stick input.
    float InputStrength = 1.0f;
};
}
