/*
 * Registers the wave composition event under the Event base. The old and new ids and the beat are
 * bound as plain integers with no range check, so a -1 passes through unchanged.
 */
#include "Game/EnemyWaveCompositionEvent.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::EnemyWaveCompositionEvent, "EnemyWaveCompositionEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("OldCompositionId", &Vireo::EnemyWaveCompositionEvent::OldCompositionId);
    AddProperty("NewCompositionId", &Vireo::EnemyWaveCompositionEvent::NewCompositionId);
    AddProperty("OldTrackId", &Vireo::EnemyWaveCompositionEvent::OldTrackId);
    AddProperty("NewTrackId", &Vireo::EnemyWaveCompositionEvent::NewTrackId);
    AddProperty("BeatId", &Vireo::EnemyWaveCompositionEvent::BeatId);
}
