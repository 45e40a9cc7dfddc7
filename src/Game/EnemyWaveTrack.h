#pragma once

#include <algorithm>
#include <cstdint>

#include "Game/EnemyWaveBeat.h"

namespace Vireo
{
// Beats played LoopAmount times over; the cursor and the pass count are run-time only.
struct EnemyWaveTrack final
{
    virtual Handle<Class> GetType() const { return KindOf<EnemyWaveTrack>(); }

    // Instances over all beats, times LoopAmount: 0 or less for no beats or no
    // passes. A file's pass count can be any int: the product saturates.
    std::int32_t GetTotalSpawnCount() const
    {
        std::int64_t perPass = 0;
        for (const EnemyWaveBeat& beat : Beats)
            perPass += static_cast<std::int64_t>(beat.SpawnInstances.size());
        const std::int64_t total = perPass * LoopAmount;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
    }
    std::int32_t GetAliveCount() const
    {
        std::int32_t alive = 0;
        for (const EnemyWaveBeat& beat : Beats)
            alive += static_cast<std::int32_t>(beat.AliveEntities.size());
        return alive;
    }
    std::int32_t GetDeadCount() const
    {
        std::int32_t dead = 0;
        for (const EnemyWaveBeat& beat : Beats)
            dead += static_cast<std::int32_t>(beat.DeadEntities.size());
        return dead;
    }
    // Dead over total; 1 when there is nothing to spawn.
    float GetProgress() const
    {
        const std::int32_t total = GetTotalSpawnCount();
        if (total <= 0)
            return 1.0f;
        return static_cast<float>(GetDeadCount()) / static_cast<float>(total);
    }
    // Nothing to spawn, or exactly every spawn dead (more dead than spawns is not finished).
    bool IsFinished() const
    {
        return GetTotalSpawnCount() <= 0 || GetProgress() == 1.0f;
    }

    EnemyWaveBeat::List<EnemyWaveBeat> Beats;
    // The next beat to play.
    std::int32_t CurrentBeat = 0;
    // Passes over the beats completed.
    std::int32_t CurrentLoop = 0;
    // Passes to play; not clamped.
    std::int32_t LoopAmount = 1;
};
}
