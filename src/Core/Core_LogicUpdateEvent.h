#pragma once

#include "Core/Core_Event.h"

namespace Vireo
{
// Sent once per frame to every space, readable in the frame that sent it.
class LogicUpdateEvent : public Event
{
public:
    // Id 0 on every channel; DeltaTime is left for the sender.
    LogicUpdateEvent()
    {
        Id = 0;
        Channels = 0xFFFFFFFFu;
    }
    LogicUpdateEvent(const LogicUpdateEvent& other) = default;
    LogicUpdateEvent& operator=(const LogicUpdateEvent& other) = default;

    Handle<Class> GetType() const override;

    // Frame time of the frame that sent it (s).
    float DeltaTime;
};
}
