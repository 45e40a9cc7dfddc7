#pragma once

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"

namespace Vireo
{
// An arena's progress as a bare numbered event on channel 1, for every space.
inline void AnnounceArenaEvent(unsigned id)
{
    Event record;
    record.Id = id;
    record.Channels = 1;
    EventDispatcher::Broadcast(record);
}
}
