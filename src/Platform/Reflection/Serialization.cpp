#include "Reflection/Serialization.h"

#include "Core/Core_VariantCast.h"
#include "Reflection/AccessorField.h"
#include "Reflection/Arguments.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/EnumerableField.h"
#include "Reflection/IAccessorSerializerAttr.h"
#include "Reflection/IEnumerableElementSerializerAttr.h"
#include "Reflection/ITypeSerializerAttr.h"
#include "Reflection/ReadContext.h"
#include "Reflection/SerializableAttr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Vireo
{
namespace
{
const char* const k_Serialized = "__serialized";
const char* const k_Object = "__object";

enum class Scalar
{
    None,
    Bool,
    Signed,
    Unsigned,
    Float,
    Double,
    String,
};

struct ScalarType
{
    std::uint32_t Hash;
    Scalar Kind;
};

template <class T>
ScalarType Entry(Scalar kind)
{
    return {TypeInfoHash<T>(), kind};
}

Scalar ScalarOfUncached(const Type& type);

Scalar ScalarOf(const Type& type)
{
    // Readers ask about the same few types over and over.
    struct Remembered
    {
        std::uint32_t Hash;
        Scalar Kind;
        bool Known;
    };
    thread_local Remembered t_Remembered[16] = {};
    Remembered& slot = t_Remembered[type.GetTypeHash() % 16];
    if (slot.Known && slot.Hash == type.GetTypeHash())
        return slot.Kind;
    slot = Remembered{type.GetTypeHash(), ScalarOfUncached(type), true};
    return slot.Kind;
}

Scalar ScalarOfUncached(const Type& type)
{
    static const ScalarType s_Table[] = {
        Entry<bool>(Scalar::Bool),          Entry<char>(std::is_signed_v<char> ? Scalar::Signed : Scalar::Unsigned),
        Entry<signed char>(Scalar::Signed), Entry<unsigned char>(Scalar::Unsigned),
        Entry<short>(Scalar::Signed),       Entry<unsigned short>(Scalar::Unsigned),
        Entry<int>(Scalar::Signed),         Entry<unsigned int>(Scalar::Unsigned),
        Entry<long>(Scalar::Signed),        Entry<unsigned long>(Scalar::Unsigned),
        Entry<long long>(Scalar::Signed),   Entry<unsigned long long>(Scalar::Unsigned),
        Entry<float>(Scalar::Float),        Entry<double>(Scalar::Double),
        Entry<std::string>(Scalar::String),
    };
    for (const ScalarType& entry : s_Table)
        if (entry.Hash == type.GetTypeHash())
            return entry.Kind;
    return Scalar::None;
}

// Integers of any registered width, read and written by size.
template <class Int8, class Int16, class Int32, class Int64>
Int64 ReadInteger(const void* data, std::size_t size)
{
    switch (size)
    {
    case 1:
        return *static_cast<const Int8*>(data);
    case 2:
        return *static_cast<const Int16*>(data);
    case 4:
        return *static_cast<const Int32*>(data);
    default:
        return *static_cast<const Int64*>(data);
    }
}
std::int64_t ReadSigned(const void* data, std::size_t size)
{
    return ReadInteger<std::int8_t, std::int16_t, std::int32_t, std::int64_t>(data, size);
}
std::uint64_t ReadUnsigned(const void* data, std::size_t size)
{
    return ReadInteger<std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t>(data, size);
}
void WriteInteger(void* data, std::size_t size, std::uint64_t bits) { std::memcpy(data, &bits, size > 8 ? 8 : size); }

bool FitsSigned(std::int64_t value, std::size_t size)
{
    if (size >= 8)
        return true;
    const std::int64_t limit = std::int64_t(1) << (size * 8 - 1);
    return value >= -limit && value < limit;
}
bool FitsUnsigned(std::uint64_t value, std::size_t size)
{
    return size >= 8 || value < (std::uint64_t(1) << (size * 8));
}

// A JSON number as a whole number: integers as stored, doubles only when whole.
bool WholeNumber(const Object& source, bool& negative, std::int64_t& asSigned, std::uint64_t& asUnsigned)
{
    if (!source.IsNumber())
        return false;
    if (source.GetNumberKind() == nk_UInt)
    {
        negative = false;
        asUnsigned = source.GetUInt64();
        asSigned = 0;
        return true;
    }
    if (source.IsIntegral())
    {
        asSigned = source.GetInt64();
        negative = asSigned < 0;
        asUnsigned = negative ? 0 : std::uint64_t(asSigned);
        return true;
    }
    const double value = source.GetDouble();
    if (!std::isfinite(value) || std::trunc(value) != value || value < -9.2e18 || value > 1.8e19)
        return false;
    negative = value < 0;
    asSigned = negative ? std::int64_t(value) : (value < 9.2e18 ? std::int64_t(value) : 0);
    asUnsigned = negative ? 0 : std::uint64_t(value);
    return true;
}

bool ReadWhole(const Object& source, void* data, std::size_t size, bool isSigned)
{
    bool negative = false;
    std::int64_t asSigned = 0;
    std::uint64_t asUnsigned = 0;
    if (!WholeNumber(source, negative, asSigned, asUnsigned))
        return false;
    if (isSigned)
    {
        if (!negative && asUnsigned > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return false;
        const std::int64_t value = negative ? asSigned : std::int64_t(asUnsigned);
        if (!FitsSigned(value, size))
            return false;
        WriteInteger(data, size, std::uint64_t(value));
        return true;
    }
    if (negative || !FitsUnsigned(asUnsigned, size))
        return false;
    WriteInteger(data, size, asUnsigned);
    return true;
}

Object ScalarToObject(Scalar kind, const void* data, std::size_t size)
{
    Object result;
    switch (kind)
    {
    case Scalar::Bool:
        result.SetBool(*static_cast<const bool*>(data));
        break;
    case Scalar::Signed:
        result.SetInt(ReadSigned(data, size));
        break;
    case Scalar::Unsigned:
        result.SetUInt(ReadUnsigned(data, size));
        break;
    case Scalar::Float:
        result.SetFloat(*static_cast<const float*>(data));
        break;
    case Scalar::Double:
        result.SetDouble(*static_cast<const double*>(data));
        break;
    case Scalar::String:
        result.SetString(*static_cast<const std::string*>(data));
        break;
    case Scalar::None:
        break;
    }
    return result;
}

bool ScalarFromObject(Scalar kind, const Object& source, void* data, std::size_t size)
{
    switch (kind)
    {
    case Scalar::Bool:
        if (!source.IsBool())
            return false;
        *static_cast<bool*>(data) = source.GetBool();
        return true;
    case Scalar::Signed:
        return ReadWhole(source, data, size, true);
    case Scalar::Unsigned:
        return ReadWhole(source, data, size, false);
    case Scalar::Float:
    {
        // A finite number past the float range would silently become infinite.
        if (!source.IsNumber())
            return false;
        const double value = source.GetDouble();
        if (std::isfinite(value) && !std::isfinite(static_cast<float>(value)))
            return false;
        *static_cast<float*>(data) = source.GetFloat();
        return true;
    }
    case Scalar::Double:
        if (!source.IsNumber())
            return false;
        *static_cast<double*>(data) = source.GetDouble();
        return true;
    case Scalar::String:
        if (!source.IsString())
            return false;
        *static_cast<std::string*>(data) = source.GetString();
        return true;
    case Scalar::None:
        return false;
    }
    return false;
}

bool IsSignedIntegral(const Enum& type)
{
    const Handle<Primitive>& integral = type.GetIntegralType();
    return !integral.IsValid() || ScalarOf(*integral) != Scalar::Unsigned;
}

// True when value is the union of constants whose bits all lie inside it
// (zero being the empty union).
bool IsFlagCombination(const Enum& type, long long value)
{
    if (value < 0)
        return false;
    unsigned long long covered = 0;
    for (const Handle<EnumConstant>& constant : type.GetConstantsInOrder())
    {
        const long long bits = constant->GetNumber();
        if (bits > 0 && (bits & ~value) == 0)
            covered |= static_cast<unsigned long long>(bits);
    }
    return covered == static_cast<unsigned long long>(value);
}

Object EnumToObject(const Enum& type, const void* data)
{
    const std::size_t size = type.GetSize() == 0 ? sizeof(int) : type.GetSize();
    const long long number =
        IsSignedIntegral(type) ? ReadSigned(data, size) : static_cast<long long>(ReadUnsigned(data, size));
    Handle<EnumConstant> constant = type.GetConstantByIntegralValue(number);
    Object result;
    if (constant.IsValid())
        result.SetString(constant->GetName());
    else if (IsSignedIntegral(type))
        result.SetInt(number);
    else
        result.SetUInt(static_cast<unsigned long long>(number));
    return result;
}

bool EnumFromObject(const Enum& type, const Object& source, void* data)
{
    const std::size_t size = type.GetSize() == 0 ? sizeof(int) : type.GetSize();
    if (source.IsString())
    {
        Handle<EnumConstant> constant = type.GetConstantByName(source.GetString());
        if (!constant.IsValid())
            return false;
        WriteInteger(data, size, static_cast<std::uint64_t>(constant->GetNumber()));
        return true;
    }
    // Only values the enum can name are stored: a constant, or for a bit set a
    // combination of constants' bits as those are written. Anything else (a
    // union of two emitter shapes) would be a value the type does not hold.
    std::uint64_t bits = 0;
    if (!ReadWhole(source, &bits, size, IsSignedIntegral(type)))
        return false;
    const long long number =
        IsSignedIntegral(type) ? ReadSigned(&bits, size) : static_cast<long long>(ReadUnsigned(&bits, size));
    if (!type.GetConstantByIntegralValue(number).IsValid() && !(type.IsBitSet() && IsFlagCombination(type, number)))
        return false;
    WriteInteger(data, size, bits);
    return true;
}

bool IsSerializable(const NamedField& field)
{
    Handle<SerializableAttr> attribute = field.GetAttribute<SerializableAttr>();
    return !attribute.IsValid() || attribute->IsSerializable();
}

// The fields that make up a class's object form: its bases' (in declaration
// order) and then its own; a field of the class hides a base field of its name.
void CollectFields(const Class& type, std::vector<const NamedField*>& fields)
{
    const std::size_t first = fields.size();
    for (const Class::BaseEntry& base : type.i_GetBaseEntries())
        if (base.Base.IsValid())
            CollectFields(*base.Base, fields);
    const std::size_t inherited = fields.size();
    for (const Handle<NamedField>& field : type.GetNamedFields())
    {
        if (inherited > first)
            std::erase_if(fields, [&](const NamedField* other) { return other->GetName() == field->GetName(); });
        fields.push_back(field.Get());
    }
}

Object CollectionToObject(const EnumerableField& field, const Variant& owner)
{
    Object result(ot_Array);
    Handle<IEnumerableElementSerializerAttr> serializer = field.GetAttribute<IEnumerableElementSerializerAttr>();
    if (serializer.IsValid())
        const_cast<EnumerableField&>(field).Bind(owner);
    const EnumerableIterator end = field.End(owner);
    for (EnumerableIterator at = field.Begin(owner); at.IsValid() && !(at == end); ++at)
    {
        if (serializer.IsValid())
        {
            Object element(ot_Composition);
            element.AddChild(k_Serialized, serializer->Serialize(field, at));
            element.AddChild(k_Object, ToObject(*at));
            result.AddElement(std::move(element));
        }
        else
        {
            result.AddElement(ToObject(*at));
        }
    }
    return result;
}

void Report(const char* what, const std::string& name, const Type* owner)
{
    std::fprintf(stderr, "Reflection: %s '%s'%s%s%s\n", what, name.c_str(), owner ? " of " : "",
                 owner ? owner->GetName().c_str() : "", ReadContext::Suffix().c_str());
}

// A default value of a field's data type, to be read and then stored.
bool NewElement(const DataField& field, ValVariant& element)
{
    Handle<Primitive> type = field.GetDataType().DynamicCast<Primitive>();
    return element.Reconstruct(type, Arguments());
}

// True when a value of this type is read member by member from source, so a
// false answer means some members were left out rather than the whole value.
bool IsReadMemberwise(const Type& type, const Object& source)
{
    return type.GetTypeCategory() == Type::tc_Class && !type.HasAttribute<ITypeSerializerAttr>() &&
           source.IsComposition();
}

// reported: every element left out has been reported on its own, so the
// caller adds no message about the whole member.
bool CollectionFromObject(const EnumerableField& field, const Variant& owner, const Object& source, bool& reported)
{
    if (!source.IsArray())
        return false;
    bool complete = true;
    if (field.IsFixedSize())
    {
        // An array keeps its size: elements are overwritten in order, the rest kept.
        EnumerableIterator at = field.Begin(owner);
        const EnumerableIterator end = field.End(owner);
        for (auto element = source.ArrayBegin(); element != source.ArrayEnd() && at.IsValid() && !(at == end);
             ++element, ++at)
        {
            ValVariant value = ValVariant::CopyOf(*at);
            complete = FromObject(*element, value) && complete;
            at = field.Insert(owner, at, value);
        }
        return complete;
    }

    // The collection becomes what the array lists: erased first, then filled.
    std::size_t count = 0;
    {
        const EnumerableIterator end = field.End(owner);
        for (EnumerableIterator at = field.Begin(owner); at.IsValid() && !(at == end); ++at)
            ++count;
    }
    for (std::size_t i = 0; i < count; ++i)
        field.Erase(owner, field.Begin(owner));

    Handle<IEnumerableElementSerializerAttr> serializer = field.GetAttribute<IEnumerableElementSerializerAttr>();
    if (serializer.IsValid())
        const_cast<EnumerableField&>(field).Bind(owner);
    std::size_t index = 0;
    for (auto element = source.ArrayBegin(); element != source.ArrayEnd(); ++element, ++index)
    {
        if (serializer.IsValid())
        {
            const Object* serialized = &*element;
            const Object* content = nullptr;
            if (element->IsComposition() && element->FindChild(k_Serialized) != element->ChildrenEnd())
            {
                serialized = &element->FindChild(k_Serialized)->GetValue();
                auto found = element->FindChild(k_Object);
                content = found != element->ChildrenEnd() ? &found->GetValue() : nullptr;
            }
            // Labelled by its place and, when it has one, its serialized text (an entity's id).
            const ReadContext context(field.GetName(), index, serialized->IsString() ? &serialized->GetString() : nullptr);
            EnumerableIterator at = serializer->Deserialize(field, *serialized);
            if (!at.IsValid() || at == field.End(owner))
            {
                complete = false;
                continue;
            }
            if (content != nullptr)
                complete = FromObject(*content, *at) && complete;
            continue;
        }
        ValVariant value;
        if (!NewElement(field, value))
        {
            Report("cannot make an element of", field.GetName(), field.GetDeclaringType().Get());
            return false;
        }
        if (FromObject(*element, value))
        {
            field.Insert(owner, field.End(owner), value);
            continue;
        }
        complete = false;
        // An object read in part keeps what it could read, as members do; a
        // value of the wrong kind is no element at all and is left out.
        if (IsReadMemberwise(*value.GetDataType(), *element))
        {
            field.Insert(owner, field.End(owner), value);
            continue;
        }
        Report("skipped element", field.GetName() + "[" + std::to_string(index) + "]",
               field.GetDeclaringType().Get());
        reported = true;
    }
    return complete;
}

// Reads a scalar or an enum that has no serializer of its own into storage of
// its own type and sets the property from there. Such a value does not depend
// on the one it replaces, so the current value is not fetched. False when this
// way does not apply or the tree's value does not fit: nothing is set then.
bool ReadWholeProperty(const AccessorField& field, const Variant& owner, const Object& source, bool& outSet)
{
    const Handle<Type>& declared = field.GetDataType();
    if (!declared.IsValid() || declared->GetTypeCategory() == Type::tc_Class ||
        declared->HasAttribute<ITypeSerializerAttr>())
        return false;
    const Handle<Primitive> type = declared.StaticCast<Primitive>();
    std::uint64_t bits = 0;
    if (type->GetTypeCategory() == Type::tc_Enum)
    {
        if (type->GetSize() > sizeof(bits) || !EnumFromObject(static_cast<const Enum&>(*type), source, &bits))
            return false;
        outSet = field.Set(owner, RefVariant(type, &bits));
        return true;
    }
    const Scalar kind = ScalarOf(*type);
    if (kind == Scalar::String)
    {
        std::string text;
        if (!ScalarFromObject(kind, source, &text, sizeof(text)))
            return false;
        outSet = field.Set(owner, RefVariant(type, &text));
        return true;
    }
    if (kind == Scalar::None || type->GetSize() > sizeof(bits) || !ScalarFromObject(kind, source, &bits, type->GetSize()))
        return false;
    outSet = field.Set(owner, RefVariant(type, &bits));
    return true;
}

bool PropertyFromObject(const AccessorField& field, const Variant& owner, const Object& source)
{
    Handle<IAccessorSerializerAttr> serializer = field.GetAttribute<IAccessorSerializerAttr>();
    if (serializer.IsValid())
        return serializer->Deserialize(field, owner, source);
    bool set = false;
    if (ReadWholeProperty(field, owner, source, set))
        return set;
    // Read over the current value, so members the tree lacks keep theirs.
    ValVariant value = field.Get(owner);
    if (value.IsEmpty() && !NewElement(field, value))
        return false;
    bool complete = FromObject(source, value);
    return field.Set(owner, value) && complete;
}

Object ClassToObject(const Class& type, const Variant& object)
{
    Object result(ot_Composition);
    std::vector<const NamedField*> fields;
    fields.reserve(type.GetNamedFields().size());
    CollectFields(type, fields);
    for (const NamedField* field : fields)
    {
        if (!IsSerializable(*field))
            continue;
        if (const auto* property = dynamic_cast<const AccessorField*>(field))
        {
            if (property->IsWriteOnly())
                continue;
            Handle<IAccessorSerializerAttr> serializer = property->GetAttribute<IAccessorSerializerAttr>();
            result.AddChild(field->GetName(), serializer.IsValid() ? serializer->Serialize(*property, object)
                                                                   : ToObject(property->Get(object)));
        }
        else if (const auto* collection = dynamic_cast<const EnumerableField*>(field))
        {
            result.AddChild(field->GetName(), CollectionToObject(*collection, object));
        }
    }
    return result;
}

// A member of a class as reading needs it: the field its name finds (bases
// searched, as GetNamedField does) and what kind of field that is.
struct Member
{
    const NamedField* Field = nullptr;
    const AccessorField* Property = nullptr;
    const EnumerableField* Collection = nullptr;
};

// Members found per thread by class and name, so that reading thousands of
// objects of one class searches its fields and casts them once. A change to
// any class's fields or bases drops every entry. Short names are kept in the
// entry, so a hit compares them without reaching the field.
constexpr std::size_t k_ShortName = 24;

struct MemberEntry
{
    const Class* Owner = nullptr;
    std::uint32_t Generation = 0;
    std::uint32_t NameLength = 0;
    Member Found;
    char Name[k_ShortName];
};

constexpr std::size_t k_MemberSlots = 512;
thread_local MemberEntry t_Members[k_MemberSlots];

bool IsEntryFor(const MemberEntry& entry, const std::string& name)
{
    if (entry.NameLength != name.size())
        return false;
    if (entry.NameLength <= k_ShortName)
        return std::memcmp(entry.Name, name.data(), entry.NameLength) == 0;
    return entry.Found.Field->GetName() == name;
}

Member FindMember(const Class& type, const std::string& name)
{
    const std::uint32_t generation = Class::i_GetShapeGeneration();
    const std::uint32_t key =
        TypeNameHash(name) ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&type) >> 4) * 0x9E3779B1u;
    MemberEntry& slot = t_Members[(key ^ (key >> 16)) % k_MemberSlots];
    if (slot.Owner == &type && slot.Generation == generation && IsEntryFor(slot, name))
        return slot.Found;
    Handle<NamedField> field = type.GetNamedField(name, true);
    if (!field.IsValid())
        return {};
    const Member found{field.Get(), dynamic_cast<const AccessorField*>(field.Get()),
                       dynamic_cast<const EnumerableField*>(field.Get())};
    // The class keeps its fields until its shape changes, which ends the entry.
    slot.Owner = &type;
    slot.Generation = generation;
    slot.NameLength = static_cast<std::uint32_t>(name.size());
    slot.Found = found;
    std::memcpy(slot.Name, name.data(), std::min<std::size_t>(name.size(), k_ShortName));
    return found;
}

bool ClassFromObject(const Class& type, const Variant& object, const Object& source)
{
    if (!source.IsComposition())
    {
        Report("expected an object for", type.GetName(), nullptr);
        return false;
    }
    bool complete = true;
    for (auto child = source.ChildrenBegin(); child != source.ChildrenEnd(); ++child)
    {
        const Member member = FindMember(type, child->GetName());
        if (member.Field == nullptr || !IsSerializable(*member.Field))
            continue;
        bool read = true;
        bool reported = false;
        if (const AccessorField* property = member.Property)
        {
            if (property->IsReadOnly())
                continue;
            read = PropertyFromObject(*property, object, child->GetValue());
        }
        else if (const EnumerableField* collection = member.Collection)
        {
            read = CollectionFromObject(*collection, object, child->GetValue(), reported);
        }
        if (!read)
        {
            if (!reported)
                Report("could not read", child->GetName(), &type);
            complete = false;
        }
    }
    return complete;
}
} // namespace

Object ToObject(const Variant& value)
{
    const void* data = value.GetObject();
    const Handle<Primitive>& type = value.GetDataType();
    if (data == nullptr || !type.IsValid())
        return Object();
    Handle<ITypeSerializerAttr> serializer = type->GetAttribute<ITypeSerializerAttr>();
    if (serializer.IsValid())
        return serializer->Serialize(value);
    switch (type->GetTypeCategory())
    {
    case Type::tc_Class:
        return ClassToObject(static_cast<const Class&>(*type), value);
    case Type::tc_Enum:
        return EnumToObject(static_cast<const Enum&>(*type), data);
    default:
        return ScalarToObject(ScalarOf(*type), data, type->GetSize());
    }
}

bool FromObject(const Object& source, const Variant& value)
{
    void* data = value.GetObject();
    const Handle<Primitive>& type = value.GetDataType();
    if (data == nullptr || !type.IsValid())
        return false;
    Handle<ITypeSerializerAttr> serializer = type->GetAttribute<ITypeSerializerAttr>();
    if (serializer.IsValid())
        return serializer->Deserialize(source, value);
    switch (type->GetTypeCategory())
    {
    case Type::tc_Class:
        return ClassFromObject(static_cast<const Class&>(*type), value, source);
    case Type::tc_Enum:
        return EnumFromObject(static_cast<const Enum&>(*type), source, data);
    default:
        return ScalarFromObject(ScalarOf(*type), source, data, type->GetSize());
    }
}

Object AccessorField::ToObject() const
{
    Handle<IAccessorSerializerAttr> serializer = GetAttribute<IAccessorSerializerAttr>();
    if (serializer.IsValid())
        return serializer->Serialize(*this, GetBinding());
    return Vireo::ToObject(Get());
}

bool AccessorField::FromObject(const Object& object) const
{
    if (IsReadOnly())
        return false;
    return PropertyFromObject(*this, GetBinding(), object);
}

Object EnumerableField::ToObject() const { return CollectionToObject(*this, GetBinding()); }

bool EnumerableField::FromObject(const Object& object) const
{
    // Reading may rebind (element serializers bind the owner): keep the binding.
    const RefVariant owner = GetBinding();
    bool reported = false;
    return CollectionFromObject(*this, owner, object, reported);
}
} // namespace Vireo
