#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Core_Component.h"
#include "Game/ArenaWave.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// An arena's timers, its waves and the progress through them. Nothing here is
// stored in files: the waves are given in code (AddWave).
class CArenaController : public Component
{
public:
    CArenaController() = default;
    CArenaController(const CArenaController& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CArenaController>(); }

    // Appends a copy; safe when wave is an element of Waves itself.
    void AddWave(const ArenaWave& wave)
    {
        // Copied first: growing the list would move an element passed in from it.
        const ArenaWave copy = wave;
        Waves.push_back(copy);
    }
    // Only for a non-empty list.
    ArenaWave& GetCurrentWave() { return Waves[CurrentWave]; }
    std::vector<ArenaWave>& GetWaves() { return Waves; }
    bool HasWaves() const { return !Waves.empty(); }
    bool ConsumeWaveChanged()
    {
        const bool changed = WaveChanged;
        WaveChanged = false;
        return changed;
    }
    // Moves to the next wave with its conditions cleared; false past the last.
    bool AdvanceWave()
    {
        if (std::size_t(CurrentWave) + 1 >= Waves.size())
            return false;
        WaveChanged = true;
        ++CurrentWave;
        WaveConditions = awc_None;
        return true;
    }
    void MarkEnemiesCleared() { WaveConditions = ArenaWaveConditions(WaveConditions | awc_EnemiesCleared); }
    // The whole masks must be equal, not one a subset of the other.
    bool AreConditionsMet() const
    {
        return CurrentWave < Waves.size() && WaveConditions == Waves[CurrentWave].Conditions;
    }
    void ClearConditions() { WaveConditions = awc_None; }

    float CountdownDuration = 3.0f;
    float CountdownTimer = 3.0f;
    float PauseDuration = 3.0f;
    float PauseTimer = 3.0f;
    // The marker the transition lowers to the next arena.
    UniqueId TransitionOriginId = UniqueId(0xFF);
    float TransitionDepth = 600.0f;
    ZRV_Math::Vector3 TransitionStart;
    ZRV_Math::Vector3 TransitionEnd;
    float TransitionMoveDuration = 3.0f;
    float TransitionMoveTime = 0.0f;
    // The pull towards the centre before the descent.
    float TransitionDelay = 7.92f;
    float TransitionDelayTimer = 7.92f;
    ZRV_Math::Vector3 TransitionPlayerStart;
    ZRV_Math::Vector3 ReservedVector;
    float ReservedScale0 = 1.0f;
    float ReservedScale1 = 1.0f;
    std::uint32_t CurrentWave = 0;
    // Mask of ArenaWaveConditions met so far in the current wave.
    ArenaWaveConditions WaveConditions = awc_None;
    // Set by AdvanceWave, taken by the controller system.
    bool WaveChanged = false;
    std::vector<ArenaWave> Waves;
};
}
