#pragma once

#include <cstdint>

#include "Game/ArenaObjectTypes.h"
#include "Game/ArenaWaveConditions.h"

namespace Vireo
{
// One wave of an arena: which spawners make objects, and the conditions that end it.
struct ArenaWave
{
    // Mask of ArenaObjectTypes bits.
    ArenaObjectTypes ObjectTypes = aot_None;
    // The whole mask WaveConditions must equal for the wave to end.
    ArenaWaveConditions Conditions = awc_None;
    std::uint32_t Reserved0 = 0;
    std::uint32_t Reserved1 = 0;
};
}
