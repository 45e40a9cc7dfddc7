/*
 * Stores an entity's trigger variables and owns its triggers, including how both are copied,
 * edited, saved and loaded. Variables are found by name through i_Scan, or through a slot that
 * remembers a position; i_Touch renews the version that such slots are checked against, so code
 * that opens or reorders the list has to call it. Triggers are raw pointers from the engine
 * allocator and leave through Retire, which delays freeing while a run may still use them. Their
 * Owner handle can be set only once an entity holds the component, which is why OnAttach binds
 * them again.
 */
#include "Core/Triggers/Core_CTriggers.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Entity.h"
#include "Core/Core_ReadingContext.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Triggers/Core_Trigger.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Reflection/Serialization.h"

#include <atomic>
#include <cstdio>

using Vireo::CTriggers;

VIREO_REGISTER_TYPE(Vireo::CTriggers, "CTriggers")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CTriggers.cpp", true);
    AddAttribute<Vireo::TypeSerializerAttr<CTriggers, &CTriggers::Serialize, &CTriggers::Deserialize>>();
    AddCollection<Vireo::Trigger>(
        "Triggers", [](CTriggers& c) { return c.i_GetTriggerList().begin(); },
        [](CTriggers& c) { return c.i_GetTriggerList().end(); }, &CTriggers::i_InsertTrigger,
        &CTriggers::i_EraseTrigger);
    // These accessors use the GetVariables overload that allows changes, so even asking for begin
    // or end renews the version and makes remembered slots scan again.
    AddCollection<Vireo::TriggerVariable>(
        "Variables", [](CTriggers& c) { return c.GetVariables().begin(); },
        [](CTriggers& c) { return c.GetVariables().end(); }, &CTriggers::i_InsertVariable,
        &CTriggers::i_EraseVariable);
    AddMemberFunction("GetVariable", &CTriggers::GetVariable);
    AddFieldAttribute<Vireo::TriggerAttr>("GetVariable", "Triggers", "get {0:variable} from {c:ctriggers}");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CTriggers, "Handle<CTriggers>")

namespace Vireo
{
namespace
{
// The flags tie in with the rest: IsReadOnly makes i_Write refuse the variable, IsSaved being
// false makes Serialize leave it out, and IsBuiltIn makes i_EraseVariable keep it.
TriggerVariable BuiltIn(const char* name, const Handle<Type>& type, ValVariant empty)
{
    TriggerVariable variable;
    variable.Name = name;
    variable.Type = type;
    variable.Data = std::move(empty);
    variable.IsBuiltIn = true;
    variable.IsSaved = false;
    variable.IsReadOnly = true;
    return variable;
}

// Triggers erased while a run is under way: the running one may be among them.
std::vector<Trigger*>& RetiredTriggers()
{
    static std::vector<Trigger*> s_Retired;
    return s_Retired;
}

bool g_HoldRetired = false;

void Retire(Trigger* trigger)
{
    // A valid CurrentOwner means a trigger is running, and destroying it now would pull the object
    // out from under its own code. Queued triggers wait for i_FreeRetiredTriggers.
    if (g_HoldRetired || Trigger::CurrentOwner.IsValid())
        RetiredTriggers().push_back(trigger);
    else
        New::Destroy(trigger);
}

std::string SpaceNameOf(const Entity* entity)
{
    if (entity == nullptr || !entity->GetSpace().IsValid())
        return {};
    return entity->GetSpace()->GetName();
}

void ReportSkipped(const CTriggers& component, const char* what, const std::string& failure)
{
    const Entity* entity = component.GetOwner();
    const std::string where = ReadingContext::Describe(SpaceNameOf(entity), entity ? entity->GetName() : "");
    std::printf("Skipping a %s%s%s: %s\n", what, where.empty() ? "" : " in ", where.c_str(), failure.c_str());
    std::fflush(stdout);
}
} // namespace

namespace
{
// Relaxed ordering is enough because the count stands alone; no other data is published through
// it.
std::atomic<std::size_t> s_LiveHolders{0};
}

std::size_t CTriggers::i_LiveCount() { return s_LiveHolders.load(std::memory_order_relaxed); }

CTriggers::CTriggers()
{
    s_LiveHolders.fetch_add(1, std::memory_order_relaxed);
    i_Touch();
    // Room for the four built-ins, which go in first so that loaded variables follow them.
    i_Variables.reserve(4);
    i_Variables.push_back(BuiltIn("This", TypeOf<Handle<CTriggers>>(), ValVariant(Handle<CTriggers>())));
    i_Variables.push_back(BuiltIn("Owner", TypeOf<Handle<Entity>>(), ValVariant(Handle<Entity>())));
    i_Variables.push_back(BuiltIn("Parent", TypeOf<Handle<Entity>>(), ValVariant(Handle<Entity>())));
    i_Variables.push_back(BuiltIn("Space", TypeOf<Handle<Space>>(), ValVariant(Handle<Space>())));
}

// The built-in slots and the remembered transform are left out on purpose and start empty, since
// they refer to the other component and its entity.
CTriggers::CTriggers(const CTriggers& other) : Component(other), i_Variables(other.i_Variables)
{
    s_LiveHolders.fetch_add(1, std::memory_order_relaxed);
    i_Touch();
    i_CopyTriggers(other);
}

CTriggers& CTriggers::operator=(const CTriggers& other)
{
    // Without this check ClearTriggers would empty the very list that is copied from next.
    if (this == &other)
        return *this;
    Component::operator=(other);
    i_Touch();
    i_Variables = other.i_Variables;
    ClearTriggers();
    i_CopyTriggers(other);
    return *this;
}

CTriggers::~CTriggers()
{
    ClearTriggers();
    s_LiveHolders.fetch_sub(1, std::memory_order_relaxed);
}

Handle<Class> CTriggers::GetType() const { return KindOf<CTriggers>(); }

void CTriggers::OnAttach()
{
    // Before attachment i_GetHandle finds no entity and returns an empty handle, so triggers added
    // or copied until then are still unbound.
    const Handle<CTriggers> self = i_GetHandle();
    for (Trigger* trigger : i_Triggers)
        trigger->Owner = self;
}

TriggerVariable* CTriggers::GetVariable(const std::string& name)
{
    // The caller may change what it gets, the name included.
    i_Touch();
    return i_Scan(name);
}

namespace
{
// Names are short: lengths settle most mismatches, the rest compare without a library call.
bool SameName(const std::string& candidate, const std::string& name)
{
    const std::size_t length = name.size();
    if (candidate.size() != length)
        return false;
    const char* a = candidate.data();
    const char* b = name.data();
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// One counter serves all holders, so a new holder at the address of a destroyed one does not match
// an old slot. It starts at 1 because a fresh slot has version 0.
std::atomic<std::uint64_t> s_NextVersion{1};
} // namespace

void CTriggers::i_Touch() { i_Version = s_NextVersion.fetch_add(1, std::memory_order_relaxed); }

TriggerVariable* CTriggers::i_Scan(const std::string& name)
{
    // The first match wins, so a later variable named like a built-in is hidden behind it.
    for (TriggerVariable& variable : i_Variables)
        if (SameName(variable.Name, name))
            return &variable;
    return nullptr;
}

TriggerVariable* CTriggers::i_FindVariable(const std::string& name, VariableSlot& slot)
{
    // Owner and version show that the list is the one the slot was filled from. The name is still
    // compared, because a slot may be passed with another name and a variable may be renamed
    // through a pointer taken earlier.
    if (slot.Owner == this && slot.Version == i_Version && slot.Index < i_Variables.size() &&
        SameName(i_Variables[slot.Index].Name, name))
        return &i_Variables[slot.Index];
    TriggerVariable* found = i_Scan(name);
    if (found == nullptr)
    {
        // A miss is not remembered: with no owner the slot fails the test above, and the next call
        // scans again.
        slot.Owner = nullptr;
        return nullptr;
    }
    slot.Owner = this;
    slot.Version = i_Version;
    // The vector is contiguous, so the distance from its start is the index: a match on the fifth
    // variable gives 4. An index survives a reallocation, which a pointer would not.
    slot.Index = static_cast<std::size_t>(found - i_Variables.data());
    return found;
}

void CTriggers::AddTrigger(Trigger* trigger)
{
    if (trigger == nullptr)
        return;
    trigger->Owner = i_GetHandle();
    i_Triggers.push_back(trigger);
}

Trigger* CTriggers::CreateTrigger()
{
    Trigger* trigger = New::Construct<Trigger>(New::EngineAllocator(), i_GetHandle());
    i_Triggers.push_back(trigger);
    return trigger;
}

void CTriggers::ClearTriggers()
{
    // Going through Retire lets a running trigger clear its own component without being destroyed
    // on the spot.
    for (Trigger* trigger : i_Triggers)
        Retire(trigger);
    i_Triggers.clear();
}

void CTriggers::i_HoldRetiredTriggers(bool hold) { g_HoldRetired = hold; }

void CTriggers::i_FreeRetiredTriggers()
{
    if (g_HoldRetired)
        return;
    // The list is moved out first, so a Retire call made while these are destroyed appends to the
    // shared list and not to the one being walked.
    std::vector<Trigger*> retired = std::move(RetiredTriggers());
    RetiredTriggers().clear();
    for (Trigger* trigger : retired)
        New::Destroy(trigger);
}

bool CTriggers::i_CanWrite(const std::string& name)
{
    // An empty slot matches no holder, so this overload scans the whole list by name.
    VariableSlot slot;
    return i_CanWrite(name, slot);
}

bool CTriggers::i_CanWrite(const std::string& name, VariableSlot& slot)
{
    const TriggerVariable* variable = i_FindVariable(name, slot);
    return variable != nullptr && !variable->IsReadOnly;
}

void CTriggers::i_Write(const std::string& name, ValVariant value)
{
    VariableSlot slot;
    i_Write(name, std::move(value), slot);
}

void CTriggers::i_Write(const std::string& name, ValVariant value, VariableSlot& slot)
{
    TriggerVariable* variable = i_FindVariable(name, slot);
    if (variable == nullptr || variable->IsReadOnly || !value.IsValid())
        return;
    // A value of another type would be saved under the variable's type and not load again.
    if (variable->Type.IsValid() && static_cast<const Type*>(value.GetDataType().Get()) != variable->Type.Get() &&
        !value.GetDataType()->IsAssignableTo(*variable->Type))
        return;
    variable->Data = std::move(value);
}

Handle<CTriggers> CTriggers::i_GetHandle() const
{
    const Entity* entity = GetOwner();
    if (entity == nullptr)
        return {};
    // The handle is found by comparing addresses among the entity's components, so the caller gets
    // the entity's own handle and not a new one made from this.
    for (const Handle<Component>& component : entity->GetComponents())
        if (component.Get() == this)
            return component.StaticCast<CTriggers>();
    return {};
}

Handle<CTransform> CTriggers::i_TransformOf(const Entity& entity)
{
    // Only a transform at the front can be kept: no component before it can be one.
    const std::vector<Handle<Component>>& components = entity.GetComponents();
    // If another component has moved to the front, or the transform was replaced, the addresses
    // differ and the transform is looked up again. A transform further back is looked up on each
    // call.
    if (i_Transform.IsValid() && !components.empty() && components.front().IsValid() &&
        components.front().Get() == static_cast<Component*>(i_Transform.Get()))
        return i_Transform;
    i_Transform = entity.GetComponent<CTransform>();
    return i_Transform;
}

CTriggers::VariableList::iterator CTriggers::i_InsertVariable(VariableList::iterator position,
                                                              const TriggerVariable& variable)
{
    i_Touch();
    return i_Variables.insert(position, variable);
}

CTriggers::VariableList::iterator CTriggers::i_EraseVariable(VariableList::iterator position)
{
    // Triggers rely on the four built-ins.
    if (position == i_Variables.end() || position->IsBuiltIn)
        return position;
    i_Touch();
    return i_Variables.erase(position);
}

CTriggers::TriggerList::iterator CTriggers::i_InsertTrigger(TriggerList::iterator position, const Trigger& trigger)
{
    // The list takes a copy, so the caller keeps its own trigger, and the copy is bound to this
    // component instead of the source's owner.
    Trigger* copy = New::Construct<Trigger>(New::EngineAllocator(), trigger);
    copy->Owner = i_GetHandle();
    return i_Triggers.insert(position, copy);
}

CTriggers::TriggerList::iterator CTriggers::i_EraseTrigger(TriggerList::iterator position)
{
    if (position == i_Triggers.end())
        return position;
    // The pointer is handed over before the erase, which invalidates the position; the vector
    // itself frees no trigger.
    Retire(*position);
    return i_Triggers.erase(position);
}

void CTriggers::i_CopyTriggers(const CTriggers& other)
{
    const Handle<CTriggers> self = i_GetHandle();
    i_Triggers.reserve(other.i_Triggers.size());
    for (const Trigger* trigger : other.i_Triggers)
    {
        Trigger* copy = New::Construct<Trigger>(New::EngineAllocator(), *trigger);
        copy->Owner = self;
        i_Triggers.push_back(copy);
    }
}

Object CTriggers::Serialize(const CTriggers& component)
{
    // The Component part alone: a reference typed as CTriggers would come back here.
    const Component& base = component;
    Object form = ToObject(RefVariant(Handle<Primitive>(KindOf<Component>()), const_cast<Component*>(&base)));
    // The children below need an object to go into, even when the base part yields none.
    if (!form.IsComposition())
        form = Object(ot_Composition);
    Object variables(ot_Array);
    // The built-ins are skipped here, as the constructor creates them anew for each component.
    for (const TriggerVariable& variable : component.i_Variables)
        if (variable.IsSaved)
            variables.AddElement(TriggerVariable::Serialize(variable));
    form.AddChild(CStrRef("Variables"), std::move(variables));
    Object triggers(ot_Array);
    for (const Trigger* trigger : component.i_Triggers)
        triggers.AddElement(Trigger::Serialize(*trigger));
    form.AddChild(CStrRef("Triggers"), std::move(triggers));
    return form;
}

bool CTriggers::Deserialize(const Object& source, CTriggers& component)
{
    TriggerReader::Session session;
    if (!source.IsComposition())
    {
        ReportSkipped(component, "trigger component", "the form is not an object");
        return false;
    }
    Component& base = component;
    // The base fields are read first. The lists are not cleared, so what is read goes behind what
    // the component already holds.
    FromObject(source, RefVariant(Handle<Primitive>(KindOf<Component>()), &base));
    component.i_Touch();

    // Each variable and trigger is read whole or refused alone; a missing list reads as empty.
    const Object* variables = TriggerReader::Member(source, "Variables");
    if (variables != nullptr && !variables->IsArray())
        ReportSkipped(component, "variable list", "Variables: not an array");
    else if (variables != nullptr)
    {
        for (unsigned i = 0; i < variables->GetArraySize(); ++i)
        {
            const Object& element = (*variables)[i];
            // The segment names the element by index and, where it has one, by name: the third
            // variable called Speed becomes Variables[2] "Speed".
            std::string segment = "Variables[" + std::to_string(i) + "]";
            if (const std::string* name = TriggerReader::StringMember(element, "Name"))
                segment += " \"" + *name + "\"";
            TriggerReader::Scope inVariable(segment);
            TriggerVariable variable;
            if (TriggerVariable::Deserialize(element, variable))
                component.i_Variables.push_back(std::move(variable));
            else
                ReportSkipped(component, "trigger variable", TriggerReader::TakeFailure());
        }
    }

    const Object* triggers = TriggerReader::Member(source, "Triggers");
    // A missing or empty list returns before the handle is needed, so a component without an
    // entity reads such a form without a message.
    if (triggers == nullptr || (triggers->IsArray() && triggers->GetArraySize() == 0))
        return true;
    if (!triggers->IsArray())
    {
        ReportSkipped(component, "trigger list", "Triggers: not an array");
        return true;
    }
    const Handle<CTriggers> self = component.i_GetHandle();
    // The variables read above are kept; the triggers alone are dropped.
    if (!self.IsValid())
    {
        ReportSkipped(component, "trigger list", "the component belongs to no entity, so its triggers cannot run");
        return true;
    }
    for (unsigned i = 0; i < triggers->GetArraySize(); ++i)
    {
        const Object& element = (*triggers)[i];
        std::string segment = "Triggers[" + std::to_string(i) + "]";
        if (const std::string* name = TriggerReader::StringMember(element, "Name"))
            segment += " \"" + *name + "\"";
        TriggerReader::Scope inTrigger(segment);
        Trigger* trigger = New::Construct<Trigger>(New::EngineAllocator(), self);
        bool read = false;
        // Until it is in the list the trigger has no owner but this pointer, so an exception has
        // to destroy it before passing on.
        try
        {
            read = Trigger::Deserialize(element, *trigger);
        }
        catch (...)
        {
            New::Destroy(trigger);
            throw;
        }
        if (read)
        {
            component.i_Triggers.push_back(trigger);
        }
        else
        {
            New::Destroy(trigger);
            ReportSkipped(component, "trigger", TriggerReader::TakeFailure());
        }
    }
    // Refused elements and lists have been reported and still count as success; the one failing
    // result is for a form that is not an object.
    return true;
}
} // namespace Vireo
