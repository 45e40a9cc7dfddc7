#pragma once
#include "Core/Triggers/Core_TriggerAction.h"

namespace Vireo
{
// The top of a trigger's action tree: runs its children in order.
class TriggerRootAction : public TriggerAction
{
public:
    TriggerRootAction();
    TriggerRootAction(const TriggerRootAction& other) = default;
    TriggerRootAction& operator=(const TriggerRootAction& other) = default;

    void Run(Event* event) override;
    Handle<Class> GetType() const override;
    TriggerAction* i_Clone() const override;

    static Object Serialize(const TriggerRootAction& action);
    static bool Deserialize(const Object& source, TriggerRootAction& action);
};
} // namespace Vireo
