/*
 * Calls a bound function as an action and owns a tree of child actions. Children are copied,
 * written, read and freed through TriggerChildren, and each one's Parent is the action that lists
 * it. Run does not start the children by itself; that takes a call to i_RunChildren.
 */
#include "Core/Triggers/Core_TriggerAction.h"

#include "Core/Core_Event.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerChildren.h"
#include "Core/Triggers/Core_TriggerReader.h"

VIREO_REGISTER_TYPE(Vireo::TriggerAction, "TriggerAction")
{
    using Vireo::TriggerAction;
    AddValueLifetime();
    AddBase<Vireo::TriggerObject>();
    AddMemberFunction("Run", &TriggerAction::Run);
    AddAttribute<Vireo::TypeSerializerAttr<TriggerAction, &TriggerAction::Serialize, &TriggerAction::Deserialize>>();
}

namespace Vireo
{
// Parent is not copied: it starts null, and whoever takes the copy into a list sets it.
TriggerAction::TriggerAction(const TriggerAction& other)
    : TriggerObject(other), CreatorName(other.CreatorName), IsBlock(other.IsBlock)
{
    i_CopyChildren(other);
}

TriggerAction& TriggerAction::operator=(const TriggerAction& other)
{
    if (this == &other)
        return *this;
    // Copied before the old children go: other may be one of them.
    TriggerAction copy(other);
    TriggerObject::operator=(copy);
    CreatorName = copy.CreatorName;
    IsBlock = copy.IsBlock;
    i_ClearChildren();
    Actions = std::move(copy.Actions);
    // The temporary's destructor frees whatever its list still holds, so the list must be empty
    // once the children belong here.
    copy.Actions.clear();
    // The children were made with the temporary as their Parent, and it is about to be destroyed.
    for (TriggerAction* child : Actions)
        child->Parent = this;
    return *this;
}

TriggerAction::~TriggerAction() { i_ClearChildren(); }

void TriggerAction::Run(Event* event) { i_Call(event); }

Handle<Class> TriggerAction::GetType() const { return KindOf<TriggerAction>(); }

// A derived kind has to override this, or copying a child list would turn it into a plain
// TriggerAction.
TriggerAction* TriggerAction::i_Clone() const { return New::Construct<TriggerAction>(New::EngineAllocator(), *this); }

void TriggerAction::i_SetOwnerTrigger(Trigger* trigger)
{
    OwnerTrigger = trigger;
    for (TriggerAction* child : Actions)
    {
        child->Parent = this;
        child->i_SetOwnerTrigger(trigger);
    }
}

void TriggerAction::i_ClearChildren() { TriggerChildren<TriggerAction>::Clear(Actions); }

void TriggerAction::i_RunChildren(Event* event)
{
    // Indexed, with the size read on each pass, so the loop still works if a child's run makes the
    // list grow.
    for (std::size_t i = 0; i < Actions.size(); ++i)
        Actions[i]->Run(event);
}

void TriggerAction::i_CopyChildren(const TriggerAction& other)
{
    TriggerChildren<TriggerAction>::CopyInto(other.Actions, *this, Actions);
}

Object TriggerAction::Serialize(const TriggerAction& action)
{
    Object form(ot_Composition);
    action.i_WriteMembers(form);
    form.AddChild(CStrRef("Actions"), TriggerChildren<TriggerAction>::Write(action.Actions, "Action"));
    return form;
}

bool TriggerAction::Deserialize(const Object& source, TriggerAction& action)
{
    TriggerReader::Session session;
    if (!action.i_ReadMembers(source, false))
        return false;
    const Object* children = TriggerReader::Member(source, "Actions");
    // Serialize writes the array even when there are no children, so a form without it is an
    // error.
    if (children == nullptr)
        return TriggerReader::Fail("Actions", "missing");
    return TriggerChildren<TriggerAction>::Read(*children, "Actions", "Action", "an action", action, action.Actions);
}
} // namespace Vireo
