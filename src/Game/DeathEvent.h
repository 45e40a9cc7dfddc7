#pragma once

#include "Core/Core_EntityTags.h"
#include "Core/Core_Event.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// A unit died (number 15, channel 1). It carries copies, not a handle: the
// sender removes the entity right after posting.
class DeathEvent : public Event
{
public:
    DeathEvent();
    DeathEvent(const DeathEvent& other) = default;
    DeathEvent& operator=(const DeathEvent& other) = default;

    Handle<Class> GetType() const override;

    // World position of the dead entity.
    ZRV_Math::Vector3 Position;
    // The dead entity's tags.
    Vireo::EntityTags EntityTags;
};
}
