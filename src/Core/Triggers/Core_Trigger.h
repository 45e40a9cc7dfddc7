#pragma once
#include "Core/Core_Handle.h"
#include "Core/Triggers/Core_TriggerEvent.h"
#include "Core/Triggers/Core_TriggerRootAction.h"
#include "Core/Triggers/Core_TriggerRootCondition.h"

#include <string>
#include <vector>

namespace Vireo
{
class CTriggers;
class Event;

// One rule of a trigger component: the events that start it, its conditions
// and its tree of actions.
class Trigger
{
public:
    // "New Trigger", no events, empty conditions and actions, held by owner.
    explicit Trigger(const Handle<CTriggers>& owner);
    // A deep copy; the copy's conditions and actions point at the copy.
    Trigger(const Trigger& other);
    Trigger& operator=(const Trigger& other);
    virtual ~Trigger() = default;

    virtual Handle<Class> GetType() const;

    // Runs the trigger for one event: refreshes the owner's built-in variables,
    // evaluates the conditions (unless skipConditions) and, when they all hold,
    // runs the actions. Does nothing when the owner is gone.
    void Run(Event* event, bool skipConditions);
    // Evaluates every condition in order; true when all hold (or there are none).
    bool CheckConditions(Event* event);
    // Runs the top-level actions in order.
    void RunActions(Event* event);
    // True when an event of Events has that Id (events naming no constant never match).
    bool ContainsEvent(unsigned id) const;
    // The first event with that Id, or null.
    TriggerEvent* GetEventById(unsigned id);

    // Replace the conditions or actions with deep copies pointing at this trigger.
    void SetRootCondition(const TriggerRootCondition& condition);
    void SetRootAction(const TriggerRootAction& action);

    static Object Serialize(const Trigger& trigger);
    static bool Deserialize(const Object& source, Trigger& trigger);

    // The component whose trigger is running; empty outside Run.
    static Handle<CTriggers> CurrentOwner;

    std::string Name = "New Trigger";
    Handle<CTriggers> Owner;
    std::vector<TriggerEvent> Events;
    TriggerRootCondition RootCondition;
    TriggerRootAction RootAction;
};
} // namespace Vireo
