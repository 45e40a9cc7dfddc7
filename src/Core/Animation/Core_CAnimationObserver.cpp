/*
 * Keeps the marks registered on an entity and takes in the list of those reached. Game code adds
 * and removes marks through the public methods, while the reflection collection works on the same
 * list through the insert and erase hooks. Both ways of adding search with i_Find first, so
 * neither stores an id twice.
 */
#include "Core/Animation/Core_CAnimationObserver.h"

#include <algorithm>
#include <utility>

#include "Core/Core_Registration.h"

using Vireo::CAnimationObserver;

VIREO_REGISTER_TYPE(CAnimationObserver, "CAnimationObserver")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CAnimationObserver.cpp", true);
    AddCollection<Vireo::AnimationEvent>(
        "RegisteredEvents", [](CAnimationObserver& c) { return c.i_GetRegisteredEvents().begin(); },
        [](CAnimationObserver& c) { return c.i_GetRegisteredEvents().end(); }, &CAnimationObserver::i_InsertEvent,
        &CAnimationObserver::i_EraseEvent);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CAnimationObserver, "Handle<CAnimationObserver>")

namespace Vireo
{
bool CAnimationObserver::RegisterEvent(const AnimationEvent& event)
{
    if (i_Find(event.Id) != RegisteredEvents.end())
        return false;
    RegisteredEvents.push_back(event);
    return true;
}

bool CAnimationObserver::UnregisterEvent(int id)
{
    const auto found = i_Find(id);
    if (found == RegisteredEvents.end())
        return false;
    // Later marks move down one place, which keeps the order but invalidates iterators from here
    // on.
    RegisteredEvents.erase(found);
    return true;
}

void CAnimationObserver::SetEventInstances(InstanceList&& instances)
{
    // Without this check, a list passed back to its own observer would be emptied by the clear
    // below.
    if (&instances == &EventInstances)
        return;
    EventInstances = std::move(instances);
    // A moved-from vector is only promised to be valid, so the clear makes it surely empty.
    instances.clear();
}

Handle<Class> CAnimationObserver::GetType() const
{
    return GetStaticType<CAnimationObserver>();
}

CAnimationObserver::EventList::iterator CAnimationObserver::i_InsertEvent(EventList::iterator position,
                                                                          const AnimationEvent& event)
{
    // A loaded list naming one id twice keeps its first mark.
    const auto found = i_Find(event.Id);
    // With ids 4 and 7 stored, inserting 7 again ignores position and returns the stored 7, so the
    // caller still gets a usable iterator.
    if (found != RegisteredEvents.end())
        return found;
    return RegisteredEvents.insert(position, event);
}

CAnimationObserver::EventList::iterator CAnimationObserver::i_EraseEvent(EventList::iterator position)
{
    return RegisteredEvents.erase(position);
}

CAnimationObserver::EventList::iterator CAnimationObserver::i_Find(int id)
{
    return std::find_if(RegisteredEvents.begin(), RegisteredEvents.end(),
                        [id](const AnimationEvent& event) { return event.Id == id; });
}
}
