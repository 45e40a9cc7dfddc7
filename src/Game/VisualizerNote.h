#pragma once

#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One note travelling along a lane of the note grid: the streak from Tail to
// Head. Both ends cross the square in Duration seconds; the tail waits at the
// lane's start while the note is held.
struct VisualizerNote
{
    VisualizerNote() = default;
    explicit VisualizerNote(float duration) : Duration(duration) {}

    ZRV_Math::Vector3 Head;
    ZRV_Math::Vector3 Tail;
    // Seconds travelled by each end, never above Duration.
    float HeadTime = 0.0f;
    float TailTime = 0.0f;
    // Seconds either end takes to cross the square (> 0).
    float Duration = 0.0f;
    bool Held = true;
};
}
