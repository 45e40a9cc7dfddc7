/*
 * Numbers the built-in models from 0 without gaps; the last value is their count and must rise
 * with each addition.
 */
#pragma once

namespace ZRV_Engine
{
enum PremadeModelsEnum : int
{
    PremadeBillboard = 0,
    PremadeBillboardHalf = 1,
    PremadeDynamic = 2,
    PremadeCube = 3,
    PremadeSphere = 4,
    PremadeCone = 5,
    PremadeModelCount = 6,
};
}
