/*
 * Holds two separate flows for an emitter: event ids wait in Events, first in and first out, until
 * popped for posting, and notifications are moved from a concurrent queue into Triggers.
 */
#include "Core/Audio/Core_CSoundEmitter.h"

#include <utility>

#include "Core/Core_Registration.h"

using Vireo::CSoundEmitter;

VIREO_REGISTER_TYPE(CSoundEmitter, "CSoundEmitter")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CSoundEmitter.cpp", true);
}

namespace Vireo
{
CSoundEmitter::CSoundEmitter(SoundEmitterType type) : Type(type)
{
}

void CSoundEmitter::PushEvent(uint32_t eventId)
{
    Events.push_back(eventId);
}

unsigned CSoundEmitter::PopEvent()
{
    // The 0 returned here also ends a caller's pop loop, so 0 cannot serve as an event id.
    if (Events.empty())
        return 0;
    const uint32_t eventId = Events.front();
    Events.pop_front();
    return eventId;
}

void CSoundEmitter::PushTriggers(ConcurrentQueue<EmitterTrigger>& queue)
{
    Triggers.clear();
    while (!queue.Empty())
    {
        EmitterTrigger trigger;
        // Checking and popping are separate calls, so a failed pop must also end the loop.
        if (!queue.TryPop(trigger))
            break;
        Triggers.push_back(std::move(trigger));
    }
}

Handle<Class> CSoundEmitter::GetType() const
{
    return GetStaticType<CSoundEmitter>();
}
}
