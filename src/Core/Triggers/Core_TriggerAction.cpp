#include "Core/Triggers/Core_TriggerAction.h"

#include "Core/Core_Event.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Reflection/Serialization.h"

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
    copy.Actions.clear();
    for (TriggerAction* child : Actions)
        child->Parent = this;
    return *this;
}

TriggerAction::~TriggerAction() { i_ClearChildren(); }

void TriggerAction::Run(Event* event) { i_Call(event); }

Handle<Class> TriggerAction::GetType() const { return KindOf<TriggerAction>(); }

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

void TriggerAction::i_ClearChildren()
{
    for (TriggerAction* child : Actions)
        New::Destroy(child);
    Actions.clear();
}

void TriggerAction::i_RunChildren(Event* event)
{
    for (std::size_t i = 0; i < Actions.size(); ++i)
        Actions[i]->Run(event);
}

void TriggerAction::i_CopyChildren(const TriggerAction& other)
{
    Actions.reserve(other.Actions.size());
    for (const TriggerAction* child : other.Actions)
    {
        TriggerAction* copy = child->i_Clone();
        copy->Parent = this;
        Actions.push_back(copy);
    }
}

Object TriggerAction::Serialize(const TriggerAction& action)
{
    Object form(ot_Composition);
    action.i_WriteMembers(form);
    Object children(ot_Array);
    for (const TriggerAction* child : action.Actions)
    {
        Object record(ot_Composition);
        const Handle<Class> type = child->GetType();
        record.AddChild(CStrRef("Type"), Object(CStrRef(type.IsValid() ? type->GetName() : std::string())));
        record.AddChild(CStrRef("Action"), ToObject(RefVariant(*child)));
        children.AddElement(std::move(record));
    }
    form.AddChild(CStrRef("Actions"), std::move(children));
    return form;
}

bool TriggerAction::Deserialize(const Object& source, TriggerAction& action)
{
    TriggerReader::Session session;
    if (!action.i_ReadMembers(source, false))
        return false;
    const Object* children = TriggerReader::Member(source, "Actions");
    if (children == nullptr)
        return TriggerReader::Fail("Actions", "missing");
    if (!children->IsArray())
        return TriggerReader::Fail("Actions", "not an array");
    std::vector<TriggerAction*> read;
    const auto discard = [&read] {
        for (TriggerAction* child : read)
            New::Destroy(child);
        return false;
    };
    for (unsigned i = 0; i < children->GetArraySize(); ++i)
    {
        TriggerReader::Scope inChild("Actions[" + std::to_string(i) + "]");
        const Object& record = (*children)[i];
        const std::string* typeName = TriggerReader::StringMember(record, "Type");
        if (typeName == nullptr)
            return TriggerReader::Fail("Type", "missing"), discard();
        const Handle<Class> type = Reflection::GetType(*typeName).DynamicCast<Class>();
        if (!type.IsValid())
            return TriggerReader::Fail("Type", "no class \"" + *typeName + "\" is registered"), discard();
        if (!type->IsAssignableTo(*KindOf<TriggerAction>()))
            return TriggerReader::Fail("Type", "\"" + *typeName + "\" is not an action"), discard();
        const Object* form = TriggerReader::Member(record, "Action");
        if (form == nullptr)
            return TriggerReader::Fail("Action", "missing"), discard();
        TriggerObject* made = TriggerObject::ConstructUsingType(type);
        if (made == nullptr)
            return TriggerReader::Fail("Type", "\"" + *typeName + "\" has no default constructor"), discard();
        auto* child = static_cast<TriggerAction*>(made);
        read.push_back(child);
        child->OwnerTrigger = action.OwnerTrigger;
        child->Parent = &action;
        TriggerReader::Scope inForm("Action");
        if (!FromObject(*form, RefVariant(*child)))
        {
            if (!TriggerReader::HasFailed())
                TriggerReader::Fail("", "the action cannot be read");
            return discard();
        }
    }
    action.Actions.insert(action.Actions.end(), read.begin(), read.end());
    return true;
}
} // namespace Vireo
