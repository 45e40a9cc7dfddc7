#include "Game/EnemyWaveCompositionEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
EnemyWaveCompositionEvent::EnemyWaveCompositionEvent()
{
    Id = 0;
    Channels = 0x2000;
}

Handle<Class> EnemyWaveCompositionEvent::GetType() const
{
    // Defines the type on first use, so a record answers before anything else asked.
    return KindOf<EnemyWaveCompositionEvent>();
}
}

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
