/*
 * Indexes into the depth-state table; the values must follow its row order.
 */
#pragma once

namespace ZRV_CORE
{
enum DepthStateEnum
{
    ds_DepthOff = 0,
    ds_DepthWrite = 1,
    ds_DepthRead = 2,
    ds_DepthEqual = 3,
    ds_DepthLessEqual = 4,
    ds_DepthGreater = 5,
    ds_DepthGreaterEqual = 6,
    DepthStateCount = 7,
};
}
