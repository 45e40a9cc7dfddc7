#include "Game/DeathEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
DeathEvent::DeathEvent()
{
    Id = 15;
    Channels = 1;
}

Handle<Class> DeathEvent::GetType() const
{
    // Defines the type on first use, so a record answers before anything else asked.
    return KindOf<DeathEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::DeathEvent, "DeathEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("Position", &Vireo::DeathEvent::Position);
    AddProperty("EntityTags", &Vireo::DeathEvent::EntityTags);
}
