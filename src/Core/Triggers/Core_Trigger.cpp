/*
 * Runs one rule of a trigger component, and also copies, saves and loads it. Run publishes the
 * owner through the static CurrentOwner, refreshes four built-in variables, then lets the
 * condition tree decide whether the action tree runs. Both trees point back at their trigger, so
 * construction, copying, assignment and loading each have to set that pointer. Loading stops at
 * the first part that cannot be read and may leave the trigger partly filled.
 */
#include "Core/Triggers/Core_Trigger.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Core/Triggers/Core_TriggerValue.h"
#include "Reflection/Serialization.h"

VIREO_REGISTER_TYPE(Vireo::Trigger, "Trigger")
{
    using Vireo::Trigger;
    // Trigger has no default constructor: one is built with an owner or from another trigger.
    SetSize();
    AddCopyConstructor();
    AddDestructor();
    AddProperty("Name", &Trigger::Name);
    AddCollection("Events", &Trigger::Events);
    // Written through SetRootCondition, so the stored tree gets a null Parent and points at this
    // trigger instead of the one it came from.
    AddProperty(
        "RootCondition", [](const Trigger& trigger) { return trigger.RootCondition; },
        [](Trigger& trigger, const Vireo::TriggerRootCondition& condition) { trigger.SetRootCondition(condition); });
    AddProperty(
        "RootAction", [](const Trigger& trigger) { return trigger.RootAction; },
        [](Trigger& trigger, const Vireo::TriggerRootAction& action) { trigger.SetRootAction(action); });
    AddAttribute<Vireo::TypeSerializerAttr<Trigger, &Trigger::Serialize, &Trigger::Deserialize>>();
}

namespace Vireo
{
// One static shared by every trigger, so runs may nest but must not overlap on different threads.
Handle<CTriggers> Trigger::CurrentOwner;

namespace
{
// Puts the running owner back when a run ends, also when a trigger function throws.
class OwnerRestore
{
public:
    explicit OwnerRestore(Handle<CTriggers> previous) : m_Previous(std::move(previous)) {}
    ~OwnerRestore()
    {
        // In a nested run m_Previous is the outer trigger's owner; while that handle is valid,
        // nothing is freed here and the outer run can go on using its triggers.
        Trigger::CurrentOwner = std::move(m_Previous);
        // Triggers erased during the run are freed once no run is under way.
        if (!Trigger::CurrentOwner.IsValid())
            CTriggers::i_FreeRetiredTriggers();
    }
    OwnerRestore(const OwnerRestore&) = delete;
    OwnerRestore& operator=(const OwnerRestore&) = delete;

private:
    Handle<CTriggers> m_Previous;
};

const std::string k_This = "This";
const std::string k_Owner = "Owner";
const std::string k_Parent = "Parent";
const std::string k_Space = "Space";

// Stores the handle in the built-in variable; one that holds it already is left
// as it is, so a steady run rebuilds no values.
template <class T>
void SetBuiltIn(CTriggers& owner, const std::string& name, CTriggers::VariableSlot& slot, const Handle<T>& value)
{
    TriggerVariable* variable = owner.i_FindVariable(name, slot);
    if (variable == nullptr)
        return;
    // A null held means Data does not currently give a Handle<T>, and the value is then replaced.
    // Otherwise both the pointer and the validity must match for the write to be skipped.
    const Handle<T>* held = TriggerValueAs<Handle<T>>(variable->Data);
    if (held != nullptr && held->Get() == value.Get() && held->IsValid() == value.IsValid())
        return;
    variable->Data = ValVariant(value);
}
} // namespace

Trigger::Trigger(const Handle<CTriggers>& owner) : Owner(owner)
{
    // New roots have no children yet, so setting the pointer on the roots alone is enough.
    RootCondition.OwnerTrigger = this;
    RootAction.OwnerTrigger = this;
}

Trigger::Trigger(const Trigger& other)
    : Name(other.Name), Owner(other.Owner), Events(other.Events), RootCondition(other.RootCondition),
      RootAction(other.RootAction)
{
    // The copied trees can have descendants, so the pointer is set down the whole tree and not
    // just on the root.
    RootCondition.i_SetOwnerTrigger(this);
    RootAction.i_SetOwnerTrigger(this);
}

Trigger& Trigger::operator=(const Trigger& other)
{
    if (this == &other)
        return *this;
    Name = other.Name;
    Owner = other.Owner;
    Events = other.Events;
    SetRootCondition(other.RootCondition);
    SetRootAction(other.RootAction);
    return *this;
}

Handle<Class> Trigger::GetType() const { return KindOf<Trigger>(); }

void Trigger::Run(Event* event, bool skipConditions)
{
    // Has to come before CurrentOwner changes: it keeps the previous owner and puts it back on
    // every way out, including the early return below.
    OwnerRestore restore(CurrentOwner);
    if (!Owner.IsValid())
    {
        CurrentOwner.Reset();
        return;
    }
    CurrentOwner = Owner;
    CTriggers& owner = *Owner;
    const Handle<Entity> entity = owner.GetEntity();
    SetBuiltIn(owner, k_This, owner.i_BuiltInSlots[0], Owner);
    SetBuiltIn(owner, k_Owner, owner.i_BuiltInSlots[1], entity);
    // Both stay empty when there is no entity, and parent also when the transform has no parent.
    // Storing the empty handles below clears what an earlier run left in the variables.
    Handle<Entity> parent;
    Handle<Space> space;
    if (entity.IsValid())
    {
        const Handle<CTransform> transform = owner.i_TransformOf(*entity);
        if (transform.IsValid() && transform->GetParent().IsValid())
            parent = transform->GetParent()->GetEntity();
        space = entity->GetSpace();
    }
    SetBuiltIn(owner, k_Parent, owner.i_BuiltInSlots[2], parent);
    SetBuiltIn(owner, k_Space, owner.i_BuiltInSlots[3], space);
    // Comes after the refresh because entries that read variables may name the built-in ones. With
    // skipConditions the conditions are not called at all, so any effects of their functions are
    // left out too.
    if (skipConditions || CheckConditions(event))
        RunActions(event);
}

bool Trigger::CheckConditions(Event* event) { return RootCondition.Evaluate(event); }

void Trigger::RunActions(Event* event) { RootAction.Run(event); }

bool Trigger::ContainsEvent(unsigned id) const
{
    if (id == TriggerEvent::k_NoEvent)
        return false;
    for (const TriggerEvent& event : Events)
        if (event.Id == id)
            return true;
    return false;
}

// Unlike ContainsEvent, this does not turn k_NoEvent away. The pointer leads into the Events
// vector, so it is no longer valid once that vector reallocates.
TriggerEvent* Trigger::GetEventById(unsigned id)
{
    for (TriggerEvent& event : Events)
        if (event.Id == id)
            return &event;
    return nullptr;
}

void Trigger::SetRootCondition(const TriggerRootCondition& condition)
{
    RootCondition = condition;
    // A root is the top of its tree and has no parent.
    RootCondition.Parent = nullptr;
    RootCondition.i_SetOwnerTrigger(this);
}

void Trigger::SetRootAction(const TriggerRootAction& action)
{
    RootAction = action;
    RootAction.Parent = nullptr;
    RootAction.i_SetOwnerTrigger(this);
}

// Owner is not written, so a loaded trigger keeps the owner it was constructed with.
Object Trigger::Serialize(const Trigger& trigger)
{
    Object form(ot_Composition);
    form.AddChild(CStrRef("Name"), Object(CStrRef(trigger.Name)));
    Object events(ot_Array);
    for (const TriggerEvent& event : trigger.Events)
        events.AddElement(TriggerEvent::Serialize(event));
    form.AddChild(CStrRef("Events"), std::move(events));
    form.AddChild(CStrRef("Conditions"), TriggerRootCondition::Serialize(trigger.RootCondition));
    form.AddChild(CStrRef("Actions"), TriggerRootAction::Serialize(trigger.RootAction));
    return form;
}

bool Trigger::Deserialize(const Object& source, Trigger& trigger)
{
    TriggerReader::Session session;
    if (!source.IsComposition())
        return TriggerReader::Fail("", "the form is not a composition");
    if (!TriggerReader::ReadString(source, "Name", trigger.Name))
        return false;
    if (const Object* events = TriggerReader::Member(source, "Events"))
    {
        if (!events->IsArray())
            return TriggerReader::Fail("Events", "not an array");
        // Events are appended to those already held. The scope names the entry for error messages,
        // so the third one reads "Events[2]".
        for (unsigned i = 0; i < events->GetArraySize(); ++i)
        {
            TriggerReader::Scope inEvent("Events[" + std::to_string(i) + "]");
            TriggerEvent event;
            if (!TriggerEvent::Deserialize((*events)[i], event))
                return false;
            trigger.Events.push_back(std::move(event));
        }
    }
    // Set before the trees are read, because each child takes OwnerTrigger from its parent as it
    // is made.
    trigger.RootCondition.OwnerTrigger = &trigger;
    trigger.RootAction.OwnerTrigger = &trigger;
    if (const Object* conditions = TriggerReader::Member(source, "Conditions"))
    {
        TriggerReader::Scope inConditions("Conditions");
        if (!TriggerRootCondition::Deserialize(*conditions, trigger.RootCondition))
            return false;
    }
    // Required, while the Events and Conditions members may be absent.
    const Object* actions = TriggerReader::Member(source, "Actions");
    if (actions == nullptr)
        return TriggerReader::Fail("Actions", "missing");
    TriggerReader::Scope inActions("Actions");
    if (!TriggerRootAction::Deserialize(*actions, trigger.RootAction))
        return false;
    // Sets the pointer once more over both finished trees, and each child's Parent with it.
    trigger.RootCondition.i_SetOwnerTrigger(&trigger);
    trigger.RootAction.i_SetOwnerTrigger(&trigger);
    return true;
}
} // namespace Vireo
