/*
 * Evaluates a bound function as a yes-or-no condition and owns a tree of child conditions.
 * Evaluate looks at this condition's own call only and does not visit Children. Copying, saving
 * and loading go through TriggerChildren, which makes each child a separate object whose Parent is
 * the condition that lists it.
 */
#include "Core/Triggers/Core_TriggerCondition.h"

#include "Core/Core_Event.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerChildren.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Core/Triggers/Core_TriggerValue.h"

VIREO_REGISTER_TYPE(Vireo::TriggerCondition, "TriggerCondition")
{
    using Vireo::TriggerCondition;
    AddValueLifetime();
    AddBase<Vireo::TriggerObject>();
    AddMemberFunction("Evaluate", &TriggerCondition::Evaluate);
    AddAttribute<
        Vireo::TypeSerializerAttr<TriggerCondition, &TriggerCondition::Serialize, &TriggerCondition::Deserialize>>();
}

namespace Vireo
{
TriggerCondition::TriggerCondition(const TriggerCondition& other) : TriggerObject(other) { i_CopyChildren(other); }

TriggerCondition& TriggerCondition::operator=(const TriggerCondition& other)
{
    if (this == &other)
        return *this;
    // Copied before the old children go: other may be one of them.
    TriggerCondition copy(other);
    TriggerObject::operator=(copy);
    i_ClearChildren();
    Children = std::move(copy.Children);
    // Must be empty before the temporary is destroyed, or its destructor would free the children
    // just taken over.
    copy.Children.clear();
    // Until now their Parent is the temporary copy.
    for (TriggerCondition* child : Children)
        child->Parent = this;
    return *this;
}

TriggerCondition::~TriggerCondition() { i_ClearChildren(); }

Handle<Class> TriggerCondition::GetType() const { return KindOf<TriggerCondition>(); }

// Copying a child list relies on this virtual call to keep each child's kind, so derived
// conditions need their own override.
TriggerCondition* TriggerCondition::i_Clone() const
{
    return New::Construct<TriggerCondition>(New::EngineAllocator(), *this);
}

bool TriggerCondition::Evaluate(Event* event)
{
    const ValVariant result = i_Call(event);
    // A result that gives no bool counts as not holding, so a call without a usable answer blocks
    // instead of passing.
    const bool* holds = TriggerValueAs<bool>(result);
    return holds != nullptr && *holds;
}

void TriggerCondition::i_SetOwnerTrigger(Trigger* trigger)
{
    OwnerTrigger = trigger;
    for (TriggerCondition* child : Children)
    {
        // Parent is set again on the way down, which also repairs the links after the tree has
        // been moved or loaded.
        child->Parent = this;
        child->i_SetOwnerTrigger(trigger);
    }
}

void TriggerCondition::i_ClearChildren() { TriggerChildren<TriggerCondition>::Clear(Children); }

void TriggerCondition::i_CopyChildren(const TriggerCondition& other)
{
    TriggerChildren<TriggerCondition>::CopyInto(other.Children, *this, Children);
}

Object TriggerCondition::Serialize(const TriggerCondition& condition)
{
    Object form(ot_Composition);
    condition.i_WriteMembers(form);
    form.AddChild(CStrRef("Children"), TriggerChildren<TriggerCondition>::Write(condition.Children, "Condition"));
    return form;
}

bool TriggerCondition::Deserialize(const Object& source, TriggerCondition& condition)
{
    TriggerReader::Session session;
    if (!condition.i_ReadMembers(source, false))
        return false;
    // Saved before conditions were saved: no conditions.
    const Object* children = TriggerReader::Member(source, "Children");
    // Succeeds and leaves the list as it was, whereas an action form without its "Actions" member
    // fails.
    if (children == nullptr)
        return true;
    // Children are appended only after every record was read; one bad record frees those already
    // made and adds none.
    return TriggerChildren<TriggerCondition>::Read(*children, "Children", "Condition", "a condition", condition,
                                                   condition.Children);
}
} // namespace Vireo
