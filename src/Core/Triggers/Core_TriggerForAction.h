#pragma once
#include "Core/Triggers/Core_TriggerAction.h"

namespace Vireo
{
// "For {0:variable} from {1:start} to {2:end}": runs its block for each int
// from start up to end (exclusive) in the named variable of its trigger's component.
class TriggerForAction : public TriggerAction
{
public:
    // Passes after which a loop stops (a block lowering its variable would never end).
    static constexpr int k_MaxPasses = 1000000;

    TriggerForAction();
    TriggerForAction(const TriggerForAction& other) = default;
    TriggerForAction& operator=(const TriggerForAction& other) = default;

    void Run(Event* event) override;
    Handle<Class> GetType() const override;
    TriggerAction* i_Clone() const override;

    static Object Serialize(const TriggerForAction& action);
    static bool Deserialize(const Object& source, TriggerForAction& action);
};
} // namespace Vireo
