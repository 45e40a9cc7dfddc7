#pragma once

namespace ZRV_Engine
{
// What the final pass puts on the back buffer; other values draw nothing there.
enum RenderModeEnum : int
{
    rm_Scene = 0,
    rm_GBufferA = 1,
    rm_GBufferB = 2,
    rm_Depth = 3,
    rm_Occlusion = 4,
};
}
