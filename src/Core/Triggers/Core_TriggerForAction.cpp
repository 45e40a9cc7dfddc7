/*
 * Runs a block of child actions once per int in a range, keeping the counter in a component
 * variable that the block can read and change. Run takes the variable's name from entry 0 and
 * evaluates the bounds from entries 1 and 2 once, before the first pass. It finds the variable
 * again after each step that can run other code, since a pointer kept from before might no longer
 * be valid.
 */
#include "Core/Triggers/Core_TriggerForAction.h"

#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_Trigger.h"
#include "Core/Triggers/Core_TriggerEntry.h"
#include "Core/Triggers/Core_TriggerValue.h"
#include "Core/Triggers/Core_Variable.h"

#include <cstdio>

VIREO_REGISTER_TYPE(Vireo::TriggerForAction, "TriggerForAction")
{
    using Vireo::TriggerForAction;
    AddValueLifetime();
    AddBase<Vireo::TriggerAction>();
    // The serializers are tied to this class, which is why it has its own pair although both hand
    // the work to TriggerAction.
    AddAttribute<Vireo::TypeSerializerAttr<TriggerForAction, &TriggerForAction::Serialize,
                                           &TriggerForAction::Deserialize>>();
}

namespace Vireo
{
TriggerForAction::TriggerForAction()
{
    IsBlock = true;
    Text = ComplexText::FromString("For {0:variable} from {1:start} to {2:end}");
    // The order matters, as Run addresses the entries by position. Entry 0 holds a Variable, that
    // is a name, and not the variable's int.
    Entries.Values.emplace_back(TypeOf<Variable>());
    Entries.Values[0].Value = ValVariant(Variable());
    Entries.Values.emplace_back(TypeOf<int>());
    Entries.Values[1].Value = ValVariant(0);
    Entries.Values.emplace_back(TypeOf<int>());
    Entries.Values[2].Value = ValVariant(0);
}

Handle<Class> TriggerForAction::GetType() const { return KindOf<TriggerForAction>(); }

TriggerAction* TriggerForAction::i_Clone() const
{
    return New::Construct<TriggerForAction>(New::EngineAllocator(), *this);
}

namespace
{
// The int variable of that name on the trigger's component, when it may be written.
int* LoopVariable(Trigger* trigger, const std::string& name)
{
    if (trigger == nullptr || !trigger->Owner.IsValid())
        return nullptr;
    TriggerVariable* variable = trigger->Owner->GetVariable(name);
    if (variable == nullptr || variable->IsReadOnly)
        return nullptr;
    return TriggerValueAs<int>(variable->Data);
}
} // namespace

void TriggerForAction::Run(Event* event)
{
    if (Entries.Size() < 3)
        return;
    const Variable* name = TriggerValueAs<Variable>(Entries.Values[0].Value);
    // Checked before the bounds are evaluated, so a loop that cannot count does not run their
    // functions either.
    if (name == nullptr || LoopVariable(OwnerTrigger, name->Name) == nullptr)
        return;
    const ValVariant startValue = Entries.Values[1].GetValue(event);
    const ValVariant endValue = Entries.Values[2].GetValue(event);
    const int* start = TriggerValueAs<int>(startValue);
    const int* end = TriggerValueAs<int>(endValue);
    // The bounds may have run functions that changed the variables: look again.
    int* counter = LoopVariable(OwnerTrigger, name->Name);
    if (start == nullptr || end == nullptr || counter == nullptr)
        return;
    *counter = *start;
    // An empty range still writes the variable: from 5 to 5 leaves it at 5 without running the
    // block.
    if (*start >= *end)
        return;
    for (int passes = 1;; ++passes)
    {
        // From 2 to 5 the block sees 2, 3 and 4, and the variable is left at 5.
        i_RunChildren(event);
        // The block may have changed the variable or the list it lives in.
        counter = LoopVariable(OwnerTrigger, name->Name);
        if (counter == nullptr)
            return;
        *counter = static_cast<int>(static_cast<unsigned>(*counter) + 1u);
        // The increment goes through unsigned to avoid signed overflow. It starts from whatever
        // the block left: with end 5, a block setting the variable to 9 ends the loop at 10.
        if (*counter >= *end)
            return;
        // Tested after the end check, so a loop that needs exactly k_MaxPasses passes finishes
        // without the message.
        if (passes >= k_MaxPasses)
        {
            std::printf("Trigger '%s': a For loop over '%s' stopped after %d passes.\n",
                        OwnerTrigger->Name.c_str(), name->Name.c_str(), k_MaxPasses);
            std::fflush(stdout);
            return;
        }
    }
}

Object TriggerForAction::Serialize(const TriggerForAction& action) { return TriggerAction::Serialize(action); }

bool TriggerForAction::Deserialize(const Object& source, TriggerForAction& action)
{
    // The saved entries take the place of those the constructor made.
    action.Entries.Values.clear();
    // An index left from before would mark a position in the newly loaded list as context.
    action.Entries.ContextIndex = -1;
    return TriggerAction::Deserialize(source, action);
}
} // namespace Vireo
