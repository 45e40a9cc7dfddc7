/*
 * Implements the action that writes a value into a variable of the component owning its trigger.
 * The constructor lays out the two entries its sentence refers to, Run checks that the variable
 * can be written before it evaluates the value, and loading replaces both entries.
 */
#include "Core/Triggers/Core_TriggerSetAction.h"

#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_Trigger.h"
#include "Core/Triggers/Core_TriggerEntry.h"
#include "Core/Triggers/Core_Variable.h"

VIREO_REGISTER_TYPE(Vireo::TriggerSetAction, "TriggerSetAction")
{
    using Vireo::TriggerSetAction;
    AddValueLifetime();
    AddBase<Vireo::TriggerAction>();
    AddAttribute<Vireo::TypeSerializerAttr<TriggerSetAction, &TriggerSetAction::Serialize,
                                           &TriggerSetAction::Deserialize>>();
}

namespace Vireo
{
TriggerSetAction::TriggerSetAction()
{
    Text = ComplexText::FromString("Set {0:variable} to {1:value}");
    Entries.Values.emplace_back(TypeOf<Variable>());
    Entries.Values[0].Value = ValVariant(Variable());
    Entries.Values.emplace_back(TypeOf<int>());
}

Handle<Class> TriggerSetAction::GetType() const { return KindOf<TriggerSetAction>(); }

TriggerAction* TriggerSetAction::i_Clone() const
{
    return New::Construct<TriggerSetAction>(New::EngineAllocator(), *this);
}

void TriggerSetAction::Run(Event* event)
{
    // ValueIndex is 1, so at least two entries are needed; a loaded action may have fewer.
    if (Entries.Size() <= ValueIndex || OwnerTrigger == nullptr)
        return;
    const Handle<CTriggers> owner = OwnerTrigger->Owner;
    TriggerEntry& target = Entries.Values[VariableIndex];
    // The name comes from the entry's VariableName, not from the Variable stored in its Value.
    const std::string& name = target.VariableName;
    // Checked before GetValue, so a refused write does not evaluate the value entry.
    if (!owner.IsValid() || !owner->i_CanWrite(name, target.i_VariableSlot))
        return;
    owner->i_Write(name, Entries.Values[ValueIndex].GetValue(event), target.i_VariableSlot);
}

Object TriggerSetAction::Serialize(const TriggerSetAction& action) { return TriggerAction::Serialize(action); }

bool TriggerSetAction::Deserialize(const Object& source, TriggerSetAction& action)
{
    // The saved entries take the place of those the constructor made.
    action.Entries.Values.clear();
    // An index kept from before the clear could point at an entry that is gone.
    action.Entries.ContextIndex = -1;
    return TriggerAction::Deserialize(source, action);
}
} // namespace Vireo
