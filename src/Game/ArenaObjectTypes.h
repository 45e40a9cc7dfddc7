#pragma once

#include <cstdint>

namespace Vireo
{
// One bit per kind of object an arena spawner makes; kinds combine into a mask.
enum ArenaObjectTypes : std::uint32_t
{
    aot_None = 0,
    aot_Turret = 1,
    aot_SpiderBot = 2,
    aot_Pillar = 4,
    aot_Sentry = 8,
};
}
