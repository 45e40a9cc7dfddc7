/*
 * Registers the death event under the Event base and exposes its position and tags.
 */
#include "Game/DeathEvent.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::DeathEvent, "DeathEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("Position", &Vireo::DeathEvent::Position);
    AddProperty("EntityTags", &Vireo::DeathEvent::EntityTags);
}
