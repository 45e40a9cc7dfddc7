#pragma once

#include "Game/C_OrbSlot.h"

namespace Vireo
{
// An orb slot that lets its orb go by itself after ReleaseTime seconds:
// ejected along the slot's forward at EjectionSpeed, or, with Recall, sent
// back to its launcher. STimedOrbSlot counts the hold and makes the release.
class CTimedOrbSlot : public COrbSlot
{
public:
    CTimedOrbSlot() = default;
    CTimedOrbSlot(const CTimedOrbSlot& other) = default;
    ~CTimedOrbSlot() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CTimedOrbSlot>(); }

    float GetReleaseTime() const { return ReleaseTime; }
    // A new release time counts from now.
    void SetReleaseTime(float seconds)
    {
        ReleaseTime = seconds;
        HeldTime = 0.0f;
    }
    void ClearHeldTime() { HeldTime = 0.0f; }
    void AddHeldTime(float seconds) { HeldTime += seconds; }
    // Any negative time other than the "never" value lets go at once.
    bool IsReleaseDue() const { return ReleaseTime != k_Never && HeldTime >= ReleaseTime; }

    static constexpr float k_Never = -1.0f;

    // Units per second along the slot's forward given to an ejected orb.
    float EjectionSpeed = 10.0f;
    // A timed release sends the orb back to its launcher instead of ejecting it.
    bool Recall = false;
    // Seconds an orb is held before the timed release; k_Never for none.
    float ReleaseTime = 0.0f;
    // Seconds the current orb has been held.
    float HeldTime = 0.0f;
};
}
