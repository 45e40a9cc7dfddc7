#pragma once

namespace ZRV_Engine
{
enum PremadeTexturesEnum
{
    PremadeNoise = 0,
    PremadeTextureCount = 1,
};
}
