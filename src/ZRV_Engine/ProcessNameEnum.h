/*
 * Gives the render passes consecutive indices from 0, with the closing count sizing the pass array
 * in ProcessManager.
 */
#pragma once

namespace ZRV_CORE
{
// Pass index = run order.
enum ProcessNameEnum : int
{
    pn_PreProcess = 0,
    pn_GBufferProcess = 1,
    pn_SSAOProcess = 2,
    pn_DefferedLightingProcess = 3,
    pn_GlowProcess = 4,
    pn_ScreenSpaceProcess = 5,
    pn_DebugLinesProcess = 6,
    pn_FinalPresentProcess = 7,
    pn_ProcessCount = 8,
};
}
