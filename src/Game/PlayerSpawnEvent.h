#pragma once

#include "Core/Core_Event.h"

namespace Vireo
{
class Entity;

// A new player entity has been made (after a respawn).
class PlayerSpawnEvent : public Event
{
public:
    PlayerSpawnEvent();
    PlayerSpawnEvent(const PlayerSpawnEvent& other) = default;
    PlayerSpawnEvent& operator=(const PlayerSpawnEvent& other) = default;

    Handle<Class> GetType() const override;

    // May be removed by the time the record is read: test IsValid first.
    Handle<Entity> PlayerEntity;
};
}
