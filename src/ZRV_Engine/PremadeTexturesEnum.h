/*
 * Numbers the built-in textures from 0, ending with their count.
 */
#pragma once

namespace ZRV_Engine
{
enum PremadeTexturesEnum : int
{
    PremadeNoise = 0,
    PremadeTextureCount = 1,
};
}
