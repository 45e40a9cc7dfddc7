#pragma once

#include <vector>

#include "Core/Animation/Core_AnimationEvent.h"
#include "Core/Animation/Core_AnimationEventInst.h"
#include "Core/Core_Component.h"

namespace Vireo
{
// The time marks an entity wants reported as its animation plays, and the
// marks reached in the observer system's latest update. Data only: the
// system alone writes the reached list.
class CAnimationObserver : public Component
{
public:
    using EventList = std::vector<AnimationEvent>;
    using InstanceList = std::vector<AnimationEventInst>;

    CAnimationObserver() = default;
    // A new id; both lists copied.
    CAnimationObserver(const CAnimationObserver& other) = default;
    ~CAnimationObserver() override = default;

    // Appends the mark; false, changing nothing, when its id is registered.
    bool RegisterEvent(const AnimationEvent& event);
    // False when no mark has the id; the others keep their order.
    bool UnregisterEvent(int id);
    const EventList& GetRegisteredEvents() const { return RegisteredEvents; }
    // In registration order.
    const InstanceList& GetEventInstances() const { return EventInstances; }
    // Takes over the storage; the argument is left empty.
    void SetEventInstances(InstanceList&& instances);

    Handle<Class> GetType() const override;

    EventList::iterator i_InsertEvent(EventList::iterator position, const AnimationEvent& event);
    EventList::iterator i_EraseEvent(EventList::iterator position);
    EventList& i_GetRegisteredEvents() { return RegisteredEvents; }

private:
    EventList::iterator i_Find(int id);

    EventList RegisteredEvents;
    InstanceList EventInstances;
};
}
