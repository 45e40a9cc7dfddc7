#pragma once

namespace ZRV_Engine
{
enum DebugRenderSpace : int
{
    DebugSpaceScreen = 0,  // clip-space positions, depth test on
    DebugSpaceWorld = 1,   // camera view and projection, depth test on
    DebugSpaceOverlay = 2, // as world, drawn over everything
};
}
