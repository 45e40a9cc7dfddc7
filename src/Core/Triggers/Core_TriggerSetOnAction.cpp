/*
 * Implements the action that writes a variable on a component chosen at run time. Run evaluates
 * the component entry, then the name entry, then the value entry, and stops quietly as soon as one
 * of the first two is unusable or the component refuses the write.
 */
#include "Core/Triggers/Core_TriggerSetOnAction.h"

#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_TriggerEntry.h"
#include "Core/Triggers/Core_TriggerValue.h"
#include "Core/Triggers/Core_Variable.h"

VIREO_REGISTER_TYPE(Vireo::TriggerSetOnAction, "TriggerSetOnAction")
{
    using Vireo::TriggerSetOnAction;
    AddValueLifetime();
    AddBase<Vireo::TriggerAction>();
    AddAttribute<Vireo::TypeSerializerAttr<TriggerSetOnAction, &TriggerSetOnAction::Serialize,
                                           &TriggerSetOnAction::Deserialize>>();
}

namespace Vireo
{
TriggerSetOnAction::TriggerSetOnAction()
{
    // The number in braces is the entry index, not the place in the sentence: the component is
    // entry 0 although the variable is named first.
    Text = ComplexText::FromString("Set {1:variable} on {0:ctriggers} to {2:value}");
    Entries.Values.emplace_back(TypeOf<Handle<CTriggers>>());
    Entries.Values[0].Value = ValVariant(Handle<CTriggers>());
    Entries.Values.emplace_back(TypeOf<Variable>());
    Entries.Values[1].Value = ValVariant(Variable());
    Entries.Values.emplace_back(TypeOf<int>());
    Entries.Values[2].Value = ValVariant(0);
}

Handle<Class> TriggerSetOnAction::GetType() const { return KindOf<TriggerSetOnAction>(); }

TriggerAction* TriggerSetOnAction::i_Clone() const
{
    return New::Construct<TriggerSetOnAction>(New::EngineAllocator(), *this);
}

void TriggerSetOnAction::Run(Event* event)
{
    if (Entries.Size() <= ValueIndex)
        return;
    // Kept in a local because the pointer taken from it below refers to the value it holds.
    const ValVariant targetValue = Entries.Values[0].GetValue(event);
    const Handle<CTriggers>* target = TriggerValueAs<Handle<CTriggers>>(targetValue);
    if (target == nullptr || !target->IsValid())
        return;
    // Held here, so the component outlives the evaluation of the value.
    const Handle<CTriggers> component = *target;
    // The name may be given as a Variable or as plain text; a value of another type ends the run
    // without a write.
    const ValVariant nameValue = Entries.Values[VariableIndex].GetValue(event);
    std::string name;
    if (const Variable* variable = TriggerValueAs<Variable>(nameValue))
        name = variable->Name;
    else if (const std::string* text = TriggerValueAs<std::string>(nameValue))
        name = *text;
    else
        return;
    // The value entry is evaluated only after this check, so a refused write leaves it
    // unevaluated.
    if (!component->i_CanWrite(name))
        return;
    component->i_Write(name, Entries.Values[ValueIndex].GetValue(event));
}

Object TriggerSetOnAction::Serialize(const TriggerSetOnAction& action) { return TriggerAction::Serialize(action); }

bool TriggerSetOnAction::Deserialize(const Object& source, TriggerSetOnAction& action)
{
    // The saved entries take the place of those the constructor made.
    action.Entries.Values.clear();
    // Reset together with the entries, since an old index would no longer match the loaded ones.
    action.Entries.ContextIndex = -1;
    return TriggerAction::Deserialize(source, action);
}
} // namespace Vireo
