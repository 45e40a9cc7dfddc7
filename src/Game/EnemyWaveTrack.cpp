/*
 * Registers a wave track; its pass count is bound directly, so zero or a negative number reaches
 * the track unchanged.
 */
#include "Game/EnemyWaveTrack.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::EnemyWaveTrack, "EnemyWaveTrack")
{
    AddValueLifetime();
    AddCollection("Beats", &Vireo::EnemyWaveTrack::Beats);
    AddProperty("LoopAmount", &Vireo::EnemyWaveTrack::LoopAmount);
}
