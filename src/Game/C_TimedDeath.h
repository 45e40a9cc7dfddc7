#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A limited life: STimedDeath counts TimeLeft down and removes the entity
// once it is below zero. All three fields are stored in files.
class CTimedDeath : public Component
{
public:
    CTimedDeath() = default;
    CTimedDeath(const CTimedDeath& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CTimedDeath>(); }

    // The life a (re)started countdown begins with (s).
    float LifeTime = 1.0f;
    // Life left (s).
    float TimeLeft = 1.0f;
    // Asks the next update to restart the countdown from LifeTime.
    bool ResetTimer = true;
};
}
