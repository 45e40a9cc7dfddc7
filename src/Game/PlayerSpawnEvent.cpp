#include "Game/PlayerSpawnEvent.h"

#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"

namespace Vireo
{
PlayerSpawnEvent::PlayerSpawnEvent()
{
    Id = 0;
    Channels = 0;
}

Handle<Class> PlayerSpawnEvent::GetType() const
{
    // Defines the type on first use, so a record answers before anything else asked.
    return KindOf<PlayerSpawnEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::PlayerSpawnEvent, "PlayerSpawnEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("PlayerEntity", &Vireo::PlayerSpawnEvent::PlayerEntity);
}
