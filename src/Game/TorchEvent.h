#pragma once

#include "Core/Core_Event.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
class Entity;

// A torch has been lit; what triggers waiting for "Torch Activated" receive.
class TorchEvent final : public Event
{
public:
    TorchEvent()
    {
        Id = 0;
        Channels = 0;
    }
    TorchEvent(const TorchEvent& other) = default;
    TorchEvent& operator=(const TorchEvent& other) = default;

    // Defines the type on first use, so a record answers before anything else asked.
    Handle<Class> GetType() const override { return KindOf<TorchEvent>(); }

    // May be removed by the time the record is read: test IsValid first.
    Handle<Entity> TorchEntity;
};
}
