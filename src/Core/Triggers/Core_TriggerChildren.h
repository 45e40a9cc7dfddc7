#pragma once
#include "Core/Core_IAllocator.h"
#include "Core/Core_TypeOf.h"
#include "Core/Triggers/Core_TriggerObject.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Reflection/Class.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"

#include <string>
#include <vector>

namespace Vireo
{
#pragma GCC visibility push(hidden)
// The child lists of conditions (Kind TriggerCondition) and actions (Kind
// TriggerAction): each parent owns its children, which point back at it and
// share its trigger. Saved as [{"Type": kind name, FormKey: the child's form}].
template <class Kind>
class TriggerChildren
{
public:
    using List = std::vector<Kind*>;

    static void Clear(List& children)
    {
        for (Kind* child : children)
            New::Destroy(child);
        children.clear();
    }

    // Deep copies of source's children, pointing at parent.
    static void CopyInto(const List& source, Kind& parent, List& children)
    {
        children.reserve(source.size());
        for (const Kind* child : source)
        {
            Kind* copy = child->i_Clone();
            copy->Parent = &parent;
            children.push_back(copy);
        }
    }

    static Object Write(const List& children, const char* formKey)
    {
        Object records(ot_Array);
        for (const Kind* child : children)
        {
            Object record(ot_Composition);
            const Handle<Class> type = child->GetType();
            record.AddChild(CStrRef("Type"), Object(CStrRef(type.IsValid() ? type->GetName() : std::string())));
            record.AddChild(CStrRef(formKey), ToObject(RefVariant(*child)));
            records.AddElement(std::move(record));
        }
        return records;
    }

    // Reads the records under listKey and appends the children to parent's list
    // only when every one was read; kindName names Kind in messages.
    static bool Read(const Object& records, const char* listKey, const char* formKey, const char* kindName,
                     Kind& parent, List& children)
    {
        if (!records.IsArray())
            return TriggerReader::Fail(listKey, "not an array");
        List read;
        for (unsigned i = 0; i < records.GetArraySize(); ++i)
        {
            TriggerReader::Scope inChild(std::string(listKey) + "[" + std::to_string(i) + "]");
            Kind* child = ReadOne(records[i], formKey, kindName, parent);
            if (child == nullptr)
            {
                Clear(read);
                return false;
            }
            read.push_back(child);
        }
        children.insert(children.end(), read.begin(), read.end());
        return true;
    }

private:
    static Kind* ReadOne(const Object& record, const char* formKey, const char* kindName, Kind& parent)
    {
        const std::string* typeName = TriggerReader::StringMember(record, "Type");
        if (typeName == nullptr)
            return TriggerReader::Fail("Type", "missing"), nullptr;
        const Handle<Class> type = Reflection::GetType(*typeName).DynamicCast<Class>();
        if (!type.IsValid())
            return TriggerReader::Fail("Type", "no class \"" + *typeName + "\" is registered"), nullptr;
        if (!type->IsAssignableTo(*KindOf<Kind>()))
            return TriggerReader::Fail("Type", "\"" + *typeName + "\" is not " + kindName), nullptr;
        const Object* form = TriggerReader::Member(record, formKey);
        if (form == nullptr)
            return TriggerReader::Fail(formKey, "missing"), nullptr;
        TriggerObject* made = TriggerObject::ConstructUsingType(type);
        if (made == nullptr)
            return TriggerReader::Fail("Type", "\"" + *typeName + "\" has no default constructor"), nullptr;
        Kind* child = static_cast<Kind*>(made);
        child->OwnerTrigger = parent.OwnerTrigger;
        child->Parent = &parent;
        TriggerReader::Scope inForm(formKey);
        // The child's own kind reads the form, through its registered serializer.
        if (!FromObject(*form, RefVariant(*child)))
        {
            if (!TriggerReader::HasFailed())
                TriggerReader::Fail("", "the form cannot be read");
            New::Destroy(child);
            return nullptr;
        }
        return child;
    }
};
#pragma GCC visibility pop
} // namespace Vireo
