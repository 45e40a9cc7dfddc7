#pragma once
#include "Core/Triggers/Core_TriggerObject.h"

#include <vector>

namespace Vireo
{
class Class;

// A trigger object bound to a function returning bool. A condition owns its
// child conditions.
class TriggerCondition : public TriggerObject
{
public:
    TriggerCondition() = default;
    // A deep copy: the children are copied too and point at the copy.
    TriggerCondition(const TriggerCondition& other);
    TriggerCondition& operator=(const TriggerCondition& other);
    virtual ~TriggerCondition();

    virtual Handle<Class> GetType() const;
    // A copy of the same kind in engine memory.
    virtual TriggerCondition* i_Clone() const;

    // The bound function's result for event; false when it cannot be called or
    // does not answer a bool.
    bool Evaluate(Event* event);

    // Points this condition and every descendant at trigger.
    void i_SetOwnerTrigger(Trigger* trigger);
    // Frees the children.
    void i_ClearChildren();

    static Object Serialize(const TriggerCondition& condition);
    static bool Deserialize(const Object& source, TriggerCondition& condition);

    std::vector<TriggerCondition*> Children;
    TriggerCondition* Parent = nullptr;

protected:
    void i_CopyChildren(const TriggerCondition& other);
};
} // namespace Vireo
