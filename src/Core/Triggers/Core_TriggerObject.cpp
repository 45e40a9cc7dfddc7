/*
 * Calls one reflected function, member function or member property for a trigger, taking the
 * arguments and the object from a list of entries. Initialize builds the entries from the
 * signature of Field, while i_ReadMembers restores them from a saved form and then resolves Field.
 * At run time i_Call finds the object through the context entry, and i_CallWith passes the other
 * entries, once evaluated, to the function. Running an entry can make Field invalid, so
 * i_IsCallable is asked again afterwards. A call that cannot be made returns an empty ValVariant.
 */
#include "Core/Triggers/Core_TriggerObject.h"

#include "Core/Core_HandleAttr.h"
#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerEntry.h"
#include "Core/Triggers/Core_TriggerReader.h"
#include "Reflection/Function.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/MemberProperty.h"

VIREO_REGISTER_TYPE(Vireo::TriggerObject, "TriggerObject")
{
    using Vireo::TriggerObject;
    AddValueLifetime();
    AddProperty("Text", &TriggerObject::Text);
    AddProperty("Entries", &TriggerObject::Entries);
    AddMemberFunction("Initialize", &TriggerObject::Initialize);
    // Field and OwnerTrigger are not registered as properties; these two functions carry Field as
    // a class name and a field name.
    AddAttribute<Vireo::TypeSerializerAttr<TriggerObject, &TriggerObject::Serialize, &TriggerObject::Deserialize>>();
}

namespace Vireo
{
namespace
{
bool IsFunctionKind(unsigned kind) { return kind == Field::ft_Function || kind == Field::ft_MemberFunction; }

std::string TypeNameOf(const Handle<Type>& type) { return type.IsValid() ? type->GetName() : std::string("nothing"); }
} // namespace

// The remembered context type, the argument list and the calling flag are not copied. A copy made
// during a call would otherwise look as if it were being called itself.
TriggerObject::TriggerObject(const TriggerObject& other)
    : Text(other.Text), Entries(other.Entries), Field(other.Field), OwnerTrigger(other.OwnerTrigger)
{
}

TriggerObject& TriggerObject::operator=(const TriggerObject& other)
{
    if (this == &other)
        return *this;
    Text = other.Text;
    Entries = other.Entries;
    Field = other.Field;
    OwnerTrigger = other.OwnerTrigger;
    return *this;
}

TriggerObject::~TriggerObject() = default;

// Rebuilds the entries for the current Field: a static function of two floats gets two entries, a
// member function with one argument gets that entry and a context. If Field is no function, the
// entries end up empty and Text is kept.
void TriggerObject::Initialize()
{
    Entries.Values.clear();
    const auto* logic = Field.IsValid() ? dynamic_cast<const LogicField*>(Field.Get()) : nullptr;
    if (logic == nullptr)
        return;
    for (const Handle<Type>& argument : logic->GetArgumentTypes())
        Entries.Values.emplace_back(argument);
    // Before "::" the name Field means the class, not the member of that name. The object's entry
    // is set after the arguments, the order the saved form is checked for.
    if (Field->GetFieldType() == Field::ft_MemberFunction)
        Entries.SetContext(TriggerEntry(Field->GetDeclaringType()));
    const Handle<TriggerAttr> attribute = Field->GetAttribute<TriggerAttr>();
    Text = attribute.IsValid() ? ComplexText::FromString(attribute->Text) : ComplexText();
}

// Builds an object of a type known only at run time. The size and constructor come from type, so a
// derived type gets its full block; null is returned for an invalid type, a missing default
// constructor or a failed construction.
TriggerObject* TriggerObject::ConstructUsingType(const Handle<Primitive>& type)
{
    if (!type.IsValid())
        return nullptr;
    const Handle<Constructor> constructor = type->GetDefaultConstructor();
    if (!constructor.IsValid())
        return nullptr;
    void* memory = New::ConstructBlock(New::EngineAllocator(), type->GetSize(),
                                       [&](void* block) { return constructor->Construct(Arguments(), block); });
    if (!memory)
        return nullptr;
    return VariantCast<TriggerObject>(memory, type);
}

// Covers what i_Call can handle, member properties included. The declaring type is tested too, as
// the object is checked against it later.
bool TriggerObject::i_IsCallable() const
{
    if (!Field.IsValid() || !Field->GetDeclaringType().IsValid())
        return false;
    const unsigned kind = Field->GetFieldType();
    return IsFunctionKind(kind) || kind == Field::ft_MemberProperty;
}

ValVariant TriggerObject::i_Call(Event* event)
{
    if (!i_IsCallable())
        return {};
    const unsigned kind = Field->GetFieldType();
    // A static function needs no object, so it gets an empty reference and the context checks
    // below are skipped.
    if (kind == Field::ft_Function)
        return i_CallWith(event, RefVariant());
    // The context entry is evaluated once; a handle stands for the object it refers to.
    if (!Entries.HasContext())
        return {};
    // A constant context stays in its entry for the call (the trigger tree outlives
    // the run); any other is copied, as running it or the call may replace what it read.
    TriggerEntry& contextEntry = Entries.GetContext();
    const bool constant = contextEntry.UseValue == EntryEval::Value;
    const ValVariant evaluated = constant ? ValVariant() : contextEntry.GetValue(event);
    const ValVariant& context = constant ? contextEntry.Value : evaluated;
    // Getting the context may have run code that unloaded the field's module.
    if (!constant && !i_IsCallable())
        return {};
    if (!context.IsValid())
        return {};
    const HandleAttr* handle = i_HandleAttrOf(context.GetDataType());
    const RefVariant object = handle != nullptr ? handle->Dereference(context) : RefVariant(context);
    // The null tests come first because the type is dereferenced after them. The type test keeps
    // Get and Invoke from receiving an object of an unrelated class.
    if (object.GetObject() == nullptr || !object.GetDataType().IsValid() ||
        !object.GetDataType()->IsAssignableTo(*Field->GetDeclaringType()))
        return {};
    // A property is only read: its value is the result, and entries other than the context are not
    // evaluated.
    if (kind == Field::ft_MemberProperty)
    {
        const auto* property = dynamic_cast<const MemberProperty*>(Field.Get());
        return property != nullptr ? property->Get(object) : ValVariant();
    }
    return i_CallWith(event, object);
}

// Returns the handle attribute of a type, or null if it has none; that null is remembered as well.
// The control block is compared along with the address, since a new type could be placed where an
// old one was.
const HandleAttr* TriggerObject::i_HandleAttrOf(const Handle<Primitive>& type)
{
    // Remembered per type, as the context's type rarely changes from one run to the next.
    if (!m_ContextType.IsValid() || m_ContextType.Get() != type.Get() ||
        m_ContextType.GetControlBlock() != type.GetControlBlock())
    {
        m_ContextType = type;
        const Handle<HandleAttr> handle = type->GetAttribute<HandleAttr>();
        m_ContextHandle = handle.IsValid() ? handle.Get() : nullptr;
    }
    return m_ContextHandle;
}

// Lends the object's own argument list to the outermost call, which saves building a list for each
// run.
ValVariant TriggerObject::i_CallWith(Event* event, const RefVariant& object)
{
    if (m_Calling)
    {
        // A nested call of this object (a trigger function running its own trigger)
        // takes a list of its own.
        Arguments local;
        return i_CallWithList(event, object, local);
    }
    m_Calling = true;
    // As a destructor, the cleanup runs on each way out, exceptions included, and after the return
    // value has been formed.
    struct Release
    {
        TriggerObject& Self;
        // The values are dropped after the call, so the list holds no argument (or
        // handle) between runs; its frames stay for the next call.
        ~Release()
        {
            // The flag is cleared last, so code started by dropping a value and calling this
            // object again still takes a local list.
            Self.m_Arguments.i_ReleaseValues();
            Self.m_Calling = false;
        }
    } release{*this};
    return i_CallWithList(event, object, m_Arguments);
}

// Evaluates the entries in order into the list and invokes the function. Field has to be a
// function or member function, as the casts at the end rely on its kind.
ValVariant TriggerObject::i_CallWithList(Event* event, const RefVariant& object, Arguments& arguments)
{
    // Only a member function has an object to leave out of the list: a static
    // function takes every entry, as the reader checks them all as its arguments.
    const bool takesObject = Field->GetFieldType() == Field::ft_MemberFunction;
    // With three entries and ContextIndex 2, count is 2 and entries 0 and 1 become arguments 0 and
    // 1. The value -1 matches no entry, so nothing is skipped.
    const int contextIndex = takesObject && Entries.HasContext() ? Entries.ContextIndex : -1;
    const std::size_t count = Entries.Values.size() - (contextIndex >= 0 ? 1 : 0);
    arguments.i_ResizeValues(count);
    std::size_t argument = 0;
    bool ranCode = false;
    for (std::size_t i = 0; i < Entries.Values.size(); ++i)
    {
        // The evaluation stands left of the || on purpose: with ranCode first, short-circuiting
        // would skip the remaining entries once one had run code.
        if (static_cast<int>(i) != contextIndex)
            ranCode = Entries.Values[i].i_EvaluateInto(event, arguments.i_ValueAt(argument++)) || ranCode;
    }
    // The arguments' entries may have run functions that unloaded the field's module.
    if (ranCode && !i_IsCallable())
        return {};
    if (Field->GetFieldType() == Field::ft_MemberFunction)
        return static_cast<const MemberFunction*>(Field.Get())->Invoke(arguments, object);
    return static_cast<const Function*>(Field.Get())->Invoke(arguments);
}

// Adds the members to a form the caller has created. Without a valid Field both names are left
// out, and i_ReadMembers then accepts the form without resolving a field.
void TriggerObject::i_WriteMembers(Object& form) const
{
    if (Field.IsValid() && Field->GetDeclaringType().IsValid())
    {
        form.AddChild(CStrRef("ClassName"), Object(CStrRef(Field->GetDeclaringType()->GetName())));
        form.AddChild(CStrRef("FieldName"), Object(CStrRef(Field->GetName())));
    }
    form.AddChild(CStrRef("Text"), Object(CStrRef(Text.Text)));
    Object entries(ot_Composition);
    Object values(ot_Array);
    for (const TriggerEntry& entry : Entries.Values)
        values.AddElement(TriggerEntry::Serialize(entry));
    entries.AddChild(CStrRef("Values"), std::move(values));
    Object contextIndex;
    contextIndex.SetInt(Entries.ContextIndex);
    entries.AddChild(CStrRef("ContextIndex"), std::move(contextIndex));
    form.AddChild(CStrRef("Entries"), std::move(entries));
}

// Reads the members that are present and keeps the current value of those that are absent. Text
// and Entries are stored before the field is checked, so they may have changed when this returns
// false; Field is set only after all checks.
bool TriggerObject::i_ReadMembers(const Object& source, bool allowProperty)
{
    if (!source.IsComposition())
        return TriggerReader::Fail("", "the form is not a composition");
    const std::string* className = TriggerReader::StringMember(source, "ClassName");
    const std::string* fieldName = TriggerReader::StringMember(source, "FieldName");
    if (const Object* text = TriggerReader::Member(source, "Text"))
    {
        if (!text->IsString())
            return TriggerReader::Fail("Text", "not a string");
        Text = ComplexText::FromString(text->GetString());
    }
    if (const Object* entries = TriggerReader::Member(source, "Entries"))
    {
        TriggerReader::Scope inEntries("Entries");
        if (!entries->IsComposition())
            return TriggerReader::Fail("", "not a composition");
        // Like every registered collection, "Values" is replaced only when the form has it.
        const Object* list = TriggerReader::Member(*entries, "Values");
        // The entries are read into a separate list, so one bad entry leaves the current ones in
        // place.
        std::vector<TriggerEntry> values;
        if (list != nullptr)
        {
            if (!list->IsArray())
                return TriggerReader::Fail("Values", "not an array");
            values.reserve(list->GetArraySize());
            for (unsigned i = 0; i < list->GetArraySize(); ++i)
            {
                TriggerReader::Scope inValue("Values[" + std::to_string(i) + "]");
                values.emplace_back();
                if (!TriggerEntry::Deserialize((*list)[i], values.back()))
                    return false;
            }
        }
        int contextIndex = Entries.ContextIndex;
        if (const Object* index = TriggerReader::Member(*entries, "ContextIndex"))
        {
            // The range is tested on the 64-bit value before the cast: 2147483648 is refused
            // rather than turned into a negative index.
            if (!index->IsIntegral() || index->GetInt64() < INT32_MIN || index->GetInt64() > INT32_MAX)
                return TriggerReader::Fail("ContextIndex", "not a 32-bit integer");
            contextIndex = static_cast<int>(index->GetInt64());
        }
        if (list != nullptr)
            Entries.Values = std::move(values);
        Entries.ContextIndex = contextIndex;
    }
    // A form without a class name describes a call with no function chosen, which is valid; Field
    // stays as it was.
    if (className == nullptr || className->empty())
        return true;

    const Handle<Type> type = Reflection::GetType(*className);
    const Handle<Class> cls = type.DynamicCast<Class>();
    if (!cls.IsValid())
        return TriggerReader::Fail("ClassName", "no class \"" + *className + "\" is registered");
    const std::string name = fieldName != nullptr ? *fieldName : std::string();
    const Handle<NamedField> field = cls->GetNamedField(name, true);
    if (!field.IsValid())
        return TriggerReader::Fail("FieldName", "\"" + *className + "\" has no field \"" + name + "\"");
    const unsigned kind = field->GetFieldType();
    const bool isProperty = kind == Field::ft_MemberProperty;
    // Properties pass only if the caller allows them, and they need no TriggerAttr, unlike
    // functions.
    if (!IsFunctionKind(kind) && !(allowProperty && isProperty))
        return TriggerReader::Fail("FieldName", "\"" + *className + "::" + name + "\" is no function");
    if (IsFunctionKind(kind) && !field->GetAttribute<TriggerAttr>().IsValid())
        return TriggerReader::Fail("FieldName", "\"" + *className + "::" + name + "\" is not callable from triggers");

    // The saved entries must be the function's arguments, then its object.
    const bool needsObject = kind == Field::ft_MemberFunction || isProperty;
    if (needsObject)
    {
        // The context has to exist before GetContext is used below.
        if (!Entries.HasContext())
            return TriggerReader::Fail("Entries", "\"" + name + "\" needs a context entry");
        const Handle<Vireo::Type>& contextType = Entries.GetContext().Type;
        if (!contextType.IsValid() || !contextType.DynamicCast<Primitive>().IsValid() ||
            !contextType.DynamicCast<Primitive>()->IsAssignableTo(*field->GetDeclaringType()))
            return TriggerReader::Fail("Entries", "the context entry of \"" + name + "\" is a " +
                                                      TypeNameOf(contextType) + ", not a " +
                                                      TypeNameOf(field->GetDeclaringType()));
    }
    // A property is no LogicField, so it is matched against this empty list and may have no entry
    // besides its context. It is a named variable because arguments refers to it.
    TypeList noArguments;
    const auto* logic = dynamic_cast<const LogicField*>(field.Get());
    const TypeList& arguments = logic != nullptr ? logic->GetArgumentTypes() : noArguments;
    std::size_t argument = 0;
    for (std::size_t i = 0; i < Entries.Values.size(); ++i)
    {
        // The context is left out just as in i_CallWithList, so the positions checked here are the
        // ones used in the call.
        if (needsObject && static_cast<int>(i) == Entries.ContextIndex)
            continue;
        const Handle<Vireo::Type>& entryType = Entries.Values[i].Type;
        const Handle<Primitive> given = entryType.DynamicCast<Primitive>();
        // The count is tested before indexing. For a function of two arguments a third entry fails
        // here, as argument is already 2; a single entry passes here and fails after the loop.
        if (argument >= arguments.size() || !given.IsValid() || !arguments[argument].IsValid() ||
            !given->IsAssignableTo(*arguments[argument]))
            return TriggerReader::Fail("Entries", "the saved entries do not match the arguments of \"" + name + "\"");
        ++argument;
    }
    if (argument != arguments.size())
        return TriggerReader::Fail("Entries", "\"" + name + "\" takes " + std::to_string(arguments.size()) +
                                                  " arguments, " + std::to_string(argument) + " saved");
    // Assigned last, so a Field set here has entries that fit its arguments and, where needed, its
    // object.
    Field = field;
    return true;
}

Object TriggerObject::Serialize(const TriggerObject& object)
{
    Object form(ot_Composition);
    object.i_WriteMembers(form);
    return form;
}

// Restores a plain trigger call; allowProperty is false, so a saved member property is refused.
// The session stays open until the whole form has been read.
bool TriggerObject::Deserialize(const Object& source, TriggerObject& object)
{
    TriggerReader::Session session;
    return object.i_ReadMembers(source, false);
}
} // namespace Vireo
