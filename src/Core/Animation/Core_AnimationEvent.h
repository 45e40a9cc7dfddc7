#pragma once

#include <cstdint>

namespace Vireo
{
// A time mark registered on an observer: the caller's id and a clip position,
// in the unit of the controller's current position.
struct AnimationEvent
{
    int32_t Id = 0;
    float Position = 0.0f;
};
}
