#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A floating target: faces the player, grows in, and breaks apart when
// anything but a player touches its box. STarget does the work.
class CTarget : public Component
{
public:
    CTarget() = default;
    CTarget(const CTarget& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CTarget>(); }

    bool GetHit() const { return hit; }
    void SetHit(bool value) { hit = value; }
    float GetHitTimer() const { return hitTimer; }
    void SetHitTimer(float value) { hitTimer = value; }
    float GetLengthOfHitTimer() const { return lengthOfHitTimer; }
    void SetLengthOfHitTimer(float value) { lengthOfHitTimer = value; }

    // Set at the first hit; never cleared.
    bool hit = false;
    // Seconds left of the break-up.
    float hitTimer = 0.0f;
    // Seconds from the hit to the removal.
    float lengthOfHitTimer = 2.0f;
};
}
