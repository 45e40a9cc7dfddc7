#pragma once

#include <cstdint>

namespace Vireo
{
// A mark reached in one update of the observer system.
struct AnimationEventInst
{
    enum Directions : int32_t
    {
        d_Forward = 0,
        d_Backward = 1,
    };

    int32_t Id = 0;
    float Position = 0.0f;
    // The controller's position in the update that reported the mark.
    float PlaybackPosition = 0.0f;
    int32_t Direction = d_Forward;
};
}
