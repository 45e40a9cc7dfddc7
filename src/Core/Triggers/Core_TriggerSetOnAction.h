#pragma once
#include "Core/Triggers/Core_TriggerAction.h"

namespace Vireo
{
// "Set {1:variable} on {0:ctriggers} to {2:value}": stores a value in a variable
// of another trigger component.
class TriggerSetOnAction : public TriggerAction
{
public:
    static constexpr unsigned VariableIndex = 1;
    static constexpr unsigned ValueIndex = 2;
    static constexpr const char* UnsetText = "Set {1:variable} on {0:ctriggers} to value";

    TriggerSetOnAction();
    TriggerSetOnAction(const TriggerSetOnAction& other) = default;
    TriggerSetOnAction& operator=(const TriggerSetOnAction& other) = default;

    void Run(Event* event) override;
    Handle<Class> GetType() const override;
    TriggerAction* i_Clone() const override;

    static Object Serialize(const TriggerSetOnAction& action);
    static bool Deserialize(const Object& source, TriggerSetOnAction& action);
};
} // namespace Vireo
