/*
 * Values index the manager's state array; multi-slot binds take consecutive ones.
 */
#pragma once

namespace ZRV_CORE
{
enum SamplerStateEnum
{
    ss_LinearWrap = 0,
    ss_LinearClamp = 1,
    ss_ShadowCompare = 2,
    ss_PointClamp = 3,
    ss_PointWrap = 4,
    SamplerStateCount = 5,
};
}
