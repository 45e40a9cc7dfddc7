#pragma once
#include "Core/Triggers/Core_TriggerAction.h"

namespace Vireo
{
// "If {0:condition} Then": runs its block when entry 0 is true.
class TriggerIfAction : public TriggerAction
{
public:
    TriggerIfAction();
    TriggerIfAction(const TriggerIfAction& other) = default;
    TriggerIfAction& operator=(const TriggerIfAction& other) = default;

    void Run(Event* event) override;
    Handle<Class> GetType() const override;
    TriggerAction* i_Clone() const override;

    static Object Serialize(const TriggerIfAction& action);
    static bool Deserialize(const Object& source, TriggerIfAction& action);
};
} // namespace Vireo
