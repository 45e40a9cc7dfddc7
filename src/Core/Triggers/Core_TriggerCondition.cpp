#include "Core/Triggers/Core_TriggerCondition.h"

#include "Core/Core_Event.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Core/Triggers/Core_TriggerValue.h"
#include "Reflection/Serialization.h"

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
    copy.Children.clear();
    for (TriggerCondition* child : Children)
        child->Parent = this;
    return *this;
}

TriggerCondition::~TriggerCondition() { i_ClearChildren(); }

Handle<Class> TriggerCondition::GetType() const { return KindOf<TriggerCondition>(); }

TriggerCondition* TriggerCondition::i_Clone() const
{
    return New::Construct<TriggerCondition>(New::EngineAllocator(), *this);
}

bool TriggerCondition::Evaluate(Event* event)
{
    const ValVariant result = i_Call(event);
    const bool* holds = TriggerValueAs<bool>(result);
    return holds != nullptr && *holds;
}

void TriggerCondition::i_SetOwnerTrigger(Trigger* trigger)
{
    OwnerTrigger = trigger;
    for (TriggerCondition* child : Children)
    {
        child->Parent = this;
        child->i_SetOwnerTrigger(trigger);
    }
}

void TriggerCondition::i_ClearChildren()
{
    for (TriggerCondition* child : Children)
        New::Destroy(child);
    Children.clear();
}

void TriggerCondition::i_CopyChildren(const TriggerCondition& other)
{
    Children.reserve(other.Children.size());
    for (const TriggerCondition* child : other.Children)
    {
        TriggerCondition* copy = child->i_Clone();
        copy->Parent = this;
        Children.push_back(copy);
    }
}

Object TriggerCondition::Serialize(const TriggerCondition& condition)
{
    Object form(ot_Composition);
    condition.i_WriteMembers(form);
    Object children(ot_Array);
    for (const TriggerCondition* child : condition.Children)
    {
        Object record(ot_Composition);
        const Handle<Class> type = child->GetType();
        record.AddChild(CStrRef("Type"), Object(CStrRef(type.IsValid() ? type->GetName() : std::string())));
        record.AddChild(CStrRef("Condition"), ToObject(RefVariant(*child)));
        children.AddElement(std::move(record));
    }
    form.AddChild(CStrRef("Children"), std::move(children));
    return form;
}

bool TriggerCondition::Deserialize(const Object& source, TriggerCondition& condition)
{
    TriggerReader::Session session;
    if (!condition.i_ReadMembers(source, false))
        return false;
    const Object* children = TriggerReader::Member(source, "Children");
    if (children == nullptr)
        return true;
    if (!children->IsArray())
        return TriggerReader::Fail("Children", "not an array");
    std::vector<TriggerCondition*> read;
    const auto discard = [&read] {
        for (TriggerCondition* child : read)
            New::Destroy(child);
        return false;
    };
    for (unsigned i = 0; i < children->GetArraySize(); ++i)
    {
        TriggerReader::Scope inChild("Children[" + std::to_string(i) + "]");
        const Object& record = (*children)[i];
        const std::string* typeName = TriggerReader::StringMember(record, "Type");
        if (typeName == nullptr)
            return TriggerReader::Fail("Type", "missing"), discard();
        const Handle<Class> type = Reflection::GetType(*typeName).DynamicCast<Class>();
        if (!type.IsValid())
            return TriggerReader::Fail("Type", "no class \"" + *typeName + "\" is registered"), discard();
        if (!type->IsAssignableTo(*KindOf<TriggerCondition>()))
            return TriggerReader::Fail("Type", "\"" + *typeName + "\" is not a condition"), discard();
        const Object* form = TriggerReader::Member(record, "Condition");
        if (form == nullptr)
            return TriggerReader::Fail("Condition", "missing"), discard();
        TriggerObject* made = TriggerObject::ConstructUsingType(type);
        if (made == nullptr)
            return TriggerReader::Fail("Type", "\"" + *typeName + "\" has no default constructor"), discard();
        auto* child = static_cast<TriggerCondition*>(made);
        read.push_back(child);
        child->OwnerTrigger = condition.OwnerTrigger;
        child->Parent = &condition;
        TriggerReader::Scope inForm("Condition");
        if (!FromObject(*form, RefVariant(*child)))
        {
            if (!TriggerReader::HasFailed())
                TriggerReader::Fail("", "the condition cannot be read");
            return discard();
        }
    }
    condition.Children.insert(condition.Children.end(), read.begin(), read.end());
    return true;
}
} // namespace Vireo
