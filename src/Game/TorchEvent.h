#pragma once

#include "Core/Core_Event.h"

namespace Vireo
{
class Entity;

// A torch has been lit; what triggers waiting for "Torch Activated" receive.
class TorchEvent : public Event
{
public:
    TorchEvent();
    TorchEvent(const TorchEvent& other) = default;
    TorchEvent& operator=(const TorchEvent& other) = default;

    Handle<Class> GetType() const override;

    // May be removed by the time the record is read: test IsValid first.
    Handle<Entity> TorchEntity;
};
}
