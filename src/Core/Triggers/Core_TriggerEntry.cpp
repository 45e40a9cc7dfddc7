/*
 * Turns one argument of a trigger call into a value, a piece of a sentence or a saved form, with
 * UseValue choosing the branch each time. GetValue goes through i_EvaluateInto, which takes the
 * constant, looks a name up or runs the nested call. Name lookups depend on Trigger::CurrentOwner:
 * while it is set the component's variables are tried first, and the event's own properties serve
 * as the fallback. Deserialize has to settle Type before Value, because the saved constant is
 * converted into storage of that type.
 */
#include "Core/Triggers/Core_TriggerEntry.h"

#include "Core/Core_Event.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_Trigger.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Serialization.h"

VIREO_REGISTER_TYPE(Vireo::TriggerEntry, "TriggerEntry")
{
    using Vireo::TriggerEntry;
    AddValueLifetime();
    AddBase<Vireo::TriggerObject>();
    AddProperty("UseValue", &TriggerEntry::UseValue);
    AddProperty("VariableName", &TriggerEntry::VariableName);
    AddProperty("FunctionName", &TriggerEntry::FunctionName);
    AddAttribute<Vireo::TypeSerializerAttr<TriggerEntry, &TriggerEntry::Serialize, &TriggerEntry::Deserialize>>();
}

namespace Vireo
{
namespace
{
// A default value of type; the int 0 when the type cannot be built from nothing.
ValVariant DefaultValueOf(const Handle<Type>& type)
{
    ValVariant value(0);
    const Handle<Primitive> primitive = type.DynamicCast<Primitive>();
    if (primitive.IsValid() && primitive->IsConstructible())
        value.Reconstruct(primitive, Arguments());
    return value;
}
} // namespace

// UseValue keeps its default, Variable, so the value built here is not what GetValue answers until
// UseValue becomes Value.
TriggerEntry::TriggerEntry(const Handle<Vireo::Type>& type) : Type(type), Value(DefaultValueOf(type)) {}

const TriggerVariable* TriggerEntry::i_OwnerVariable()
{
    // A variable of the running trigger's owner wins over an event field of the same name.
    if (!Trigger::CurrentOwner.IsValid())
        return nullptr;
    // The lookup gets both the name and the slot remembered from the last hit on this entry.
    return Trigger::CurrentOwner->i_FindVariable(VariableName, i_VariableSlot);
}

ValVariant TriggerEntry::i_EventField(Event* event) const
{
    if (event == nullptr)
        return {};
    const Handle<Class> eventClass = event->GetType();
    if (!eventClass.IsValid())
        return {};
    // The name is resolved against the event's runtime class, so the same entry can give a value
    // for one event type and an empty one for another.
    const Handle<MemberProperty> property = eventClass->GetMemberProperty(VariableName, true);
    if (!property.IsValid())
        return {};
    return property->Get(RefVariant(*event));
}

ValVariant TriggerEntry::GetValue(Event* event)
{
    ValVariant value;
    i_EvaluateInto(event, value);
    return value;
}

bool TriggerEntry::i_EvaluateInto(Event* event, ValVariant& into)
{
    switch (UseValue)
    {
    case EntryEval::Value:
        into = Value;
        return false;
    case EntryEval::Variable:
        if (const TriggerVariable* variable = i_OwnerVariable())
        {
            into = variable->Data;
            return false;
        }
        // The result is true for this branch even when the event is null or has no such property:
        // it says a getter may have run, not that one did.
        into = i_EventField(event);
        return true;
    case EntryEval::Function:
        into = i_Call(event);
        return true;
    default:
        // An unknown UseValue, such as the -1 that Deserialize starts from, still overwrites into,
        // so a reused frame does not keep the previous argument.
        into = ValVariant();
        return false;
    }
}

std::string TriggerEntry::ToString() const
{
    switch (UseValue)
    {
    case EntryEval::Value:
        return "value";
    case EntryEval::Variable:
        return VariableName;
    case EntryEval::Function:
    {
        std::string text;
        // Plain pieces are copied and placeholders become bracketed text. With the pieces
        // placeholder 0, " is equal to " and placeholder 1 labelled Entity, where entry 0 is the
        // variable door and entry 1 is unset, the result is "(door) is equal to (Entity)".
        for (const ComplexTextEntry& piece : Text.TextEntries)
        {
            const TriggerEntry* argument = nullptr;
            if (piece.IsContext)
                argument = Entries.HasContext() ? &Entries.GetContext() : nullptr;
            else if (piece.Index != ComplexTextEntry::k_NoIndex)
                argument = Entries.At(piece.Index);
            else
            {
                text += piece.Text;
                continue;
            }
            // Placeholders come from files: one naming no entry shows its label.
            text += "(";
            // A set argument that is itself a call recurses here, so nested calls get nested
            // brackets.
            text += argument != nullptr && argument->IsSet() ? argument->ToString() : piece.Text;
            text += ")";
        }
        return text;
    }
    default:
        return {};
    }
}

bool TriggerEntry::IsSet() const
{
    switch (UseValue)
    {
    case EntryEval::Variable:
        return !VariableName.empty();
    case EntryEval::Function:
        // One unset argument at any depth makes the whole call unset. A call without arguments
        // counts as set, and FunctionName is not examined.
        for (const TriggerEntry& entry : Entries.Values)
            if (!entry.IsSet())
                return false;
        return true;
    default:
        return true;
    }
}

Object TriggerEntry::Serialize(const TriggerEntry& entry)
{
    Object form(ot_Composition);
    entry.i_WriteMembers(form);
    if (entry.Type.IsValid())
        form.AddChild(CStrRef("TypeName"), Object(CStrRef(entry.Type->GetName())));
    // The mode is saved as its number, so renumbering EntryEval would change the meaning of
    // entries already saved.
    Object useValue;
    useValue.SetInt(static_cast<std::int32_t>(entry.UseValue));
    form.AddChild(CStrRef("UseValue"), std::move(useValue));
    // Just the part belonging to the current mode is written: a variable name left over in a
    // constant entry is not saved.
    switch (entry.UseValue)
    {
    case EntryEval::Value:
        form.AddChild(CStrRef("Value"), ToObject(entry.Value));
        break;
    case EntryEval::Variable:
        form.AddChild(CStrRef("Variable"), Object(CStrRef(entry.VariableName)));
        break;
    case EntryEval::Function:
        form.AddChild(CStrRef("Function"), Object(CStrRef(entry.FunctionName)));
        break;
    default:
        break;
    }
    return form;
}

bool TriggerEntry::Deserialize(const Object& source, TriggerEntry& entry)
{
    TriggerReader::Session session;
    if (!entry.i_ReadMembers(source, true))
        return false;
    entry.Value.Clear();
    // With no "UseValue" in the form the entry stays in no known mode and evaluates to an empty
    // value.
    entry.UseValue = static_cast<EntryEval>(-1);
    const std::string* typeName = TriggerReader::StringMember(source, "TypeName");
    const Object* value = TriggerReader::Member(source, "Value");
    if (const Object* useValue = TriggerReader::Member(source, "UseValue"))
    {
        if (!useValue->IsIntegral())
            return TriggerReader::Fail("UseValue", "not an integer");
        entry.UseValue = static_cast<EntryEval>(static_cast<std::int32_t>(useValue->GetInt64()));
    }
    if (const std::string* name = TriggerReader::StringMember(source, "Variable"))
        entry.VariableName = *name;
    if (const std::string* name = TriggerReader::StringMember(source, "Function"))
        entry.FunctionName = *name;

    Handle<Vireo::Type> type;
    if (typeName != nullptr)
    {
        type = Reflection::GetType(*typeName);
        if (!type.IsValid())
            return TriggerReader::Fail("TypeName", "no type \"" + *typeName + "\" is registered");
    }
    // A missing type is accepted for variables and calls, but a constant needs one to know what to
    // convert into.
    const bool usesValue = entry.UseValue == EntryEval::Value;
    if (usesValue && !type.IsValid())
        return TriggerReader::Fail("TypeName", "missing for a constant value");
    entry.Type = type;
    if (type.IsValid())
    {
        const Handle<Primitive> primitive = type.DynamicCast<Primitive>();
        // Reconstruct is tried in every mode, so a typed variable entry also gets a default value;
        // a failure is an error for constants alone.
        if ((!primitive.IsValid() || !entry.Value.Reconstruct(primitive, Arguments())) && usesValue)
            return TriggerReader::Fail("TypeName", "\"" + type->GetName() + "\" has no default value");
    }
    // The conversion writes straight into the default value built above, so that step must come
    // first. A constant without a "Value" member keeps the default.
    if (usesValue && value != nullptr &&
        !FromObject(*value, RefVariant(entry.Value.GetDataType(), entry.Value.GetData(), entry.Value.GetQualifier())))
        return TriggerReader::Fail("Value", "does not convert to a " + type->GetName());
    return true;
}
} // namespace Vireo
