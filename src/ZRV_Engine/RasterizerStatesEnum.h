#pragma once

namespace ZRV_CORE
{
enum RasterizerStatesEnum
{
    rs_CullBack = 0,
    rs_CullNone = 1,
    rs_CullNoneScissor = 2,
    rs_CullFront = 3,
    rs_ShadowBias = 4,
    rs_Wireframe = 5,
    // Light volumes limited to the screen rectangle their light can reach.
    rs_CullFrontScissor = 6,
    RasterizerStateCount = 7,
};
}
