#pragma once
#include "Core/Triggers/Core_TriggerObject.h"

#include <string>
#include <vector>

namespace Vireo
{
class Class;

// What a trigger does. A plain action calls its bound function with the values
// of its entries; the derived kinds are built in. An action owns its children.
class TriggerAction : public TriggerObject
{
public:
    TriggerAction() = default;
    // A deep copy: the children are copied too and point at the copy.
    TriggerAction(const TriggerAction& other);
    TriggerAction& operator=(const TriggerAction& other);
    virtual ~TriggerAction();

    virtual void Run(Event* event);
    virtual Handle<Class> GetType() const;
    // A copy of the same kind in engine memory.
    virtual TriggerAction* i_Clone() const;

    // Points this action and every descendant at trigger.
    void i_SetOwnerTrigger(Trigger* trigger);
    // Frees the children.
    void i_ClearChildren();
    // Runs each child in order.
    void i_RunChildren(Event* event);

    static Object Serialize(const TriggerAction& action);
    static bool Deserialize(const Object& source, TriggerAction& action);

    std::vector<TriggerAction*> Actions;
    TriggerAction* Parent = nullptr;
    // The name the action factory made it under; not saved.
    std::string CreatorName;
    // True for the kinds that hold a block of child actions (If, For).
    bool IsBlock = false;

protected:
    void i_CopyChildren(const TriggerAction& other);
};
} // namespace Vireo
