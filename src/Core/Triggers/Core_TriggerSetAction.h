#pragma once
#include "Core/Triggers/Core_TriggerAction.h"

namespace Vireo
{
// "Set {0:variable} to {1:value}": stores a value in a variable of its trigger's component.
class TriggerSetAction : public TriggerAction
{
public:
    static constexpr unsigned VariableIndex = 0;
    static constexpr unsigned ValueIndex = 1;
    static constexpr const char* UnsetText = "Set {0:variable} to value";

    TriggerSetAction();
    TriggerSetAction(const TriggerSetAction& other) = default;
    TriggerSetAction& operator=(const TriggerSetAction& other) = default;

    void Run(Event* event) override;
    Handle<Class> GetType() const override;
    TriggerAction* i_Clone() const override;

    static Object Serialize(const TriggerSetAction& action);
    static bool Deserialize(const Object& source, TriggerSetAction& action);
};
} // namespace Vireo
