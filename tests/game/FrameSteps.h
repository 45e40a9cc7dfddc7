// Frames with a check inside each: the check runs in the frame's probe,
// after every game system of that frame.
#pragma once

#include "GameHarness.h"

#include <functional>

namespace Vireo::Test
{
inline void StepWith(GameHarness& game, const std::function<void()>& after)
{
    game.SetProbe([&](unsigned) {
        if (after)
            after();
    });
    game.RunFrame();
    game.SetProbe(nullptr);
}

inline void StepFrames(GameHarness& game, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        StepWith(game, nullptr);
}
}
