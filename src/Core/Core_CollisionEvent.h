/*
 * Holds a pair of entity handles in an event that copies by value and reports its own registered
 * type.
 */
#pragma once

#include "Core/Core_Event.h"

namespace Vireo
{
class Entity;

// Two entities began or ended touching.
class CollisionEvent : public Event
{
public:
    CollisionEvent() {}
    CollisionEvent(const CollisionEvent& other) = default;
    CollisionEvent& operator=(const CollisionEvent& other) = default;

    Handle<Class> GetType() const override;

    Handle<Entity> EntityA;
    Handle<Entity> EntityB;
};
}
