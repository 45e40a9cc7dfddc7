#pragma once

#include <cstdint>

namespace Vireo
{
// Conditions that end an arena wave, also bits of a mask.
enum ArenaWaveConditions : std::uint32_t
{
    awc_None = 0,
    awc_EnemiesCleared = 1,
};
}
