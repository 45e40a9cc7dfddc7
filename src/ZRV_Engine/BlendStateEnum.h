/*
 * Numbers the blend states; the values index BlendStateManager's array.
 */
#pragma once

namespace ZRV_CORE
{
enum BlendStateEnum
{
    bs_Opaque = 0,
    bs_Alpha = 1,
    bs_Additive = 2,
    BlendStateCount = 3,
};
}
