#pragma once

#include "Core/Core_Component.h"
#include "Game/AIAllegiance.h"

namespace Vireo
{
// The side a unit is on in a fight; SAITargeting picks targets among the units
// that carry one. "Allegiance" is stored in files.
class CUnitTag : public Component
{
public:
    CUnitTag() = default;
    CUnitTag(const CUnitTag& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CUnitTag>(); }

    AIAllegiance GetAllegiance() const { return Allegiance; }
    void SetAllegiance(AIAllegiance allegiance) { Allegiance = allegiance; }

    AIAllegiance Allegiance = aia_Neutral;
};
}
