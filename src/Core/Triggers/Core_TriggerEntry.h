#pragma once
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_EntryEval.h"
#include "Core/Triggers/Core_TriggerObject.h"

#include <string>

namespace Vireo
{
class TriggerVariable;
class Type;

// One argument of a trigger object: a constant, a variable (or event field)
// looked up by name, or a nested call whose own arguments are entries again.
class TriggerEntry : public TriggerObject
{
public:
    // An unset variable reference of no type.
    TriggerEntry() = default;
    // An unset variable reference holding a default value of type.
    explicit TriggerEntry(const Handle<Vireo::Type>& type);

    // The entry's value for the event that started the running trigger.
    ValVariant GetValue(Event* event);
    // The text that stands for the entry in a sentence.
    std::string ToString() const;
    // Whether the entry is filled in.
    bool IsSet() const;

    // GetValue written into a reused value (an argument frame), sparing a copy; true
    // when getting it ran code (a nested call or an event's getter).
    bool i_EvaluateInto(Event* event, ValVariant& into);

    static Object Serialize(const TriggerEntry& entry);
    static bool Deserialize(const Object& source, TriggerEntry& entry);

    Handle<Vireo::Type> Type;
    std::string VariableName;
    // Display name of a nested function; saved, not used for the call.
    std::string FunctionName;
    EntryEval UseValue = EntryEval::Variable;
    ValVariant Value;
    // Where VariableName was last found on the running trigger's component.
    CTriggers::VariableSlot i_VariableSlot;

private:
    const TriggerVariable* i_OwnerVariable();
    ValVariant i_EventField(Event* event) const;
};
} // namespace Vireo
