#pragma once
#include "Core/Triggers/Core_TriggerCondition.h"

namespace Vireo
{
// The conditions of a trigger: its children. Bound to no function.
class TriggerRootCondition : public TriggerCondition
{
public:
    TriggerRootCondition() = default;
    TriggerRootCondition(const TriggerRootCondition& other) = default;
    TriggerRootCondition& operator=(const TriggerRootCondition& other) = default;

    Handle<Class> GetType() const override;
    TriggerCondition* i_Clone() const override;

    // Evaluates every child in order; true when all of them hold (and when there are none).
    bool Evaluate(Event* event);

    static Object Serialize(const TriggerRootCondition& condition);
    static bool Deserialize(const Object& source, TriggerRootCondition& condition);
};
} // namespace Vireo
