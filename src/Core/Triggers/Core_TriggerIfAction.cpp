/*
 * Evaluates one condition entry and runs the block of child actions when the answer is the bool
 * true. The condition is computed anew on each Run, so it follows the current event and variables.
 */
#include "Core/Triggers/Core_TriggerIfAction.h"

#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerEntry.h"
#include "Core/Triggers/Core_TriggerValue.h"

VIREO_REGISTER_TYPE(Vireo::TriggerIfAction, "TriggerIfAction")
{
    using Vireo::TriggerIfAction;
    AddValueLifetime();
    AddBase<Vireo::TriggerAction>();
    AddAttribute<Vireo::TypeSerializerAttr<TriggerIfAction, &TriggerIfAction::Serialize,
                                           &TriggerIfAction::Deserialize>>();
}

namespace Vireo
{
TriggerIfAction::TriggerIfAction()
{
    IsBlock = true;
    Text = ComplexText::FromString("If {0:condition} Then");
    // Run reads the condition from position 0. The default is false, so switching the entry to a
    // constant without setting it keeps the block from running.
    Entries.Values.emplace_back(TypeOf<bool>());
    Entries.Values[0].Value = ValVariant(false);
}

Handle<Class> TriggerIfAction::GetType() const { return KindOf<TriggerIfAction>(); }

TriggerAction* TriggerIfAction::i_Clone() const
{
    return New::Construct<TriggerIfAction>(New::EngineAllocator(), *this);
}

void TriggerIfAction::Run(Event* event)
{
    // The entry may be absent, since Deserialize empties the list before reading the saved one.
    TriggerEntry* condition = Entries.At(0);
    if (condition == nullptr)
        return;
    const ValVariant value = condition->GetValue(event);
    // The pointer refers to value, which must therefore outlive the test. An answer that is not a
    // bool gives null and skips the block.
    const bool* holds = TriggerValueAs<bool>(value);
    if (holds != nullptr && *holds)
        i_RunChildren(event);
}

Object TriggerIfAction::Serialize(const TriggerIfAction& action) { return TriggerAction::Serialize(action); }

bool TriggerIfAction::Deserialize(const Object& source, TriggerIfAction& action)
{
    // The saved entries take the place of those the constructor made.
    action.Entries.Values.clear();
    action.Entries.ContextIndex = -1;
    return TriggerAction::Deserialize(source, action);
}
} // namespace Vireo
