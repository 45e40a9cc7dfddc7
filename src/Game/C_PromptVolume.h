#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A region that fades its sprite in while an entity tagged to open doors
// touches its collider and out once another entity's contact is read.
class CPromptVolume : public Component
{
public:
    enum FadeState : int
    {
        fs_Hidden = 0,
        fs_FadingIn = 1,
        fs_Shown = 2,
        fs_FadingOut = 3,
    };

    CPromptVolume() = default;
    CPromptVolume(const CPromptVolume& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPromptVolume>(); }

    float GetDurationFadeOut() const { return DurationFadeOut; }
    void SetDurationFadeOut(float value) { DurationFadeOut = value; }
    float GetDurationFadeIn() const { return DurationFadeIn; }
    void SetDurationFadeIn(float value) { DurationFadeIn = value; }
    float GetFadeOutSpeed() const { return FadeOutSpeed; }
    void SetFadeOutSpeed(float value) { FadeOutSpeed = value; }
    float GetFadeInSpeed() const { return FadeInSpeed; }
    void SetFadeInSpeed(float value) { FadeInSpeed = value; }

    // Longest fade-out and fade-in, seconds.
    float DurationFadeOut = 1.0f;
    float DurationFadeIn = 1.0f;
    // Opacity per frame is speed / duration, a fixed step not scaled by the frame time.
    float FadeOutSpeed = 0.1f;
    float FadeInSpeed = 0.1f;

    // Seconds spent in the current fade.
    float FadeTimer = 0.0f;
    // The last contact read came from an entity tagged to open doors.
    bool Occupied = false;
    int State = fs_Hidden;
};
}
