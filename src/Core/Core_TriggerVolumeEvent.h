#pragma once

#include "Core/Core_Event.h"

namespace Vireo
{
class Entity;

// An entity entered or left a sensor volume.
class TriggerVolumeEvent : public Event
{
public:
    TriggerVolumeEvent() {}
    TriggerVolumeEvent(const TriggerVolumeEvent& other) = default;
    TriggerVolumeEvent& operator=(const TriggerVolumeEvent& other) = default;

    Handle<Class> GetType() const override;

    // The sensor's entity.
    Handle<Entity> TriggeredVolume;
    // The entity that entered or left it.
    Handle<Entity> TriggeringEntity;
};
}
