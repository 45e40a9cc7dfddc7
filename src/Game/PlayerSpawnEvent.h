#pragma once

#include "Core/Core_Event.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
class Entity;

// A new player entity has been made (after a respawn).
class PlayerSpawnEvent final : public Event
{
public:
    PlayerSpawnEvent()
    {
        Id = 0;
        Channels = 0;
    }
    PlayerSpawnEvent(const PlayerSpawnEvent& other) = default;
    PlayerSpawnEvent& operator=(const PlayerSpawnEvent& other) = default;

    // Defines the type on first use, so a record answers before anything else asked.
    Handle<Class> GetType() const override { return KindOf<PlayerSpawnEvent>(); }

    // May be removed by the time the record is read: test IsValid first.
    Handle<Entity> PlayerEntity;
};
}
