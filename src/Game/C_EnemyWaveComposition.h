#pragma once

#include <cstdint>

#include "Core/Core_Component.h"
#include "Game/EnemyWaveTrack.h"

namespace Vireo
{
// Which enemies appear on which beat of the music: tracks of beats of spawn
// instances, played one track after another by SEnemyWaveComposition. Only
// the tracks are stored in files; the play and editor cursors are run-time.
class CEnemyWaveComposition : public Component
{
public:
    CEnemyWaveComposition() = default;
    // A new id; every field, run-time ones included, copied.
    CEnemyWaveComposition(const CEnemyWaveComposition& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CEnemyWaveComposition>(); }

    // Dead over total spawns of all tracks; 1 with nothing to spawn.
    float GetProgress() const
    {
        std::int64_t dead = 0;
        std::int64_t total = 0;
        for (const EnemyWaveTrack& track : Tracks)
        {
            dead += track.GetDeadCount();
            total += track.GetTotalSpawnCount();
        }
        if (total <= 0)
            return 1.0f;
        return static_cast<float>(dead) / static_cast<float>(total);
    }

    // Editor functions: each works on the editor cursor and does nothing
    // when it names no track or beat.
    // Appends an empty track and points the cursor at it (no beat).
    void AddTrack();
    // Appends an empty beat to the cursor's track and points the cursor at it.
    void AddBeat();
    // Add an instance facing the player to the cursor's beat at the cell (clamped).
    void AddSpiderBot(std::int32_t x, std::int32_t y);
    void AddSentry(std::int32_t x, std::int32_t y);
    void AddTurret(std::int32_t x, std::int32_t y);
    void AddSpawnInstance(const char* archetype, std::int32_t x, std::int32_t y);

    EnemyWaveBeat::List<EnemyWaveTrack> Tracks;
    // The track being played: -1 before the start, the track count once finished.
    std::int32_t CurrentTrack = -1;
    // Editor cursor; -1 is none.
    std::int32_t EditTrack = -1;
    std::int32_t EditBeat = -1;
};
}
