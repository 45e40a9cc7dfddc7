#include "Game/C_ArenaController.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CArenaController, "CArenaController")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_ArenaController", true);
}

namespace Vireo
{
void CArenaController::AddWave(const ArenaWave& wave)
{
    // Copied first: growing the list would move an element passed in from it.
    const ArenaWave copy = wave;
    Waves.push_back(copy);
}

bool CArenaController::ConsumeWaveChanged()
{
    if (!WaveChanged)
        return false;
    WaveChanged = false;
    return true;
}

bool CArenaController::AdvanceWave()
{
    if (std::size_t(CurrentWave) + 1 >= Waves.size())
        return false;
    WaveChanged = true;
    ++CurrentWave;
    WaveConditions = awc_None;
    return true;
}

void CArenaController::MarkEnemiesCleared()
{
    WaveConditions = ArenaWaveConditions(WaveConditions | awc_EnemiesCleared);
}

bool CArenaController::AreConditionsMet() const
{
    return CurrentWave < Waves.size() && WaveConditions == Waves[CurrentWave].Conditions;
}
}
