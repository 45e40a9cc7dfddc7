#pragma once

#include "Core/Core_EntityTags.h"
#include "Core/Core_Event.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// A unit died (number 15, channel 1). It carries copies, not a handle: the
// sender removes the entity right after posting.
class DeathEvent final : public Event
{
public:
    DeathEvent()
    {
        Id = 15;
        Channels = 1;
    }
    DeathEvent(const DeathEvent& other) = default;
    DeathEvent& operator=(const DeathEvent& other) = default;

    // Defines the type on first use, so a record answers before anything else asked.
    Handle<Class> GetType() const override { return KindOf<DeathEvent>(); }

    // World position of the dead entity.
    ZRV_Math::Vector3 Position;
    // The dead entity's tags.
    Vireo::EntityTags EntityTags;
};
}
