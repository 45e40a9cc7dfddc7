/*
 * Registers the player spawn event with its base type and its PlayerEntity property.
 */
#include "Game/PlayerSpawnEvent.h"

#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::PlayerSpawnEvent, "PlayerSpawnEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("PlayerEntity", &Vireo::PlayerSpawnEvent::PlayerEntity);
}
