#include "Util/Object.h"

#include <cassert>

namespace Vireo
{
namespace
{
const std::string k_EmptyString;
const Object k_NullObject;
}

Object::Object() : m_Int(0) {}

Object::Object(ObjectType type) : m_Int(0)
{
    i_Reset(type);
}

Object::Object(const CStrRef& text) : m_Type(ot_String), m_Int(0), m_String(text.GetText(), text.GetLength()) {}

Object::Object(const char* text, unsigned length) : Object(CStrRef(text, length)) {}

Object::Object(const Object& other) = default;
Object& Object::operator=(const Object& other)
{
    // Copy first: `other` may live inside this tree.
    if (this != &other)
        *this = Object(other);
    return *this;
}

Object::Object(Object&& other) noexcept
    : m_Type(other.m_Type), m_NumberKind(other.m_NumberKind), m_Int(other.m_Int),
      m_String(std::move(other.m_String)), m_Children(std::move(other.m_Children)),
      m_Elements(std::move(other.m_Elements))
{
    other.i_Reset(ot_Null);
}

Object& Object::operator=(Object&& other) noexcept
{
    if (this != &other)
    {
        // Take the other's storage first: it may be one of our own children.
        Object taken(std::move(other));
        m_Type = taken.m_Type;
        m_NumberKind = taken.m_NumberKind;
        m_Int = taken.m_Int;
        m_String = std::move(taken.m_String);
        m_Children = std::move(taken.m_Children);
        m_Elements = std::move(taken.m_Elements);
    }
    return *this;
}

Object::~Object() = default;

void Object::i_Reset(ObjectType type)
{
    m_Type = type;
    m_NumberKind = nk_Int;
    m_Int = 0;
    m_String.clear();
    m_Children.clear();
    m_Elements.clear();
}

void Object::SetNull()
{
    i_Reset(ot_Null);
}

void Object::SetBool(bool value)
{
    i_Reset(ot_Boolean);
    m_Bool = value;
}

void Object::SetInt(std::int64_t value)
{
    i_Reset(ot_Number);
    m_NumberKind = nk_Int;
    m_Int = value;
}

void Object::SetUInt(std::uint64_t value)
{
    i_Reset(ot_Number);
    if (value <= std::uint64_t(INT64_MAX))
    {
        m_NumberKind = nk_Int;
        m_Int = std::int64_t(value);
    }
    else
    {
        m_NumberKind = nk_UInt;
        m_UInt = value;
    }
}

void Object::SetDouble(double value)
{
    i_Reset(ot_Number);
    m_NumberKind = nk_Double;
    m_Double = value;
}

void Object::SetFloat(float value)
{
    i_Reset(ot_Number);
    m_NumberKind = nk_Float;
    m_Double = value;
}

void Object::SetString(const CStrRef& text)
{
    // The text may point into this object's own string.
    std::string copy(text.GetText(), text.GetLength());
    i_Reset(ot_String);
    m_String = std::move(copy);
}

void Object::SetComposition()
{
    i_Reset(ot_Composition);
}

void Object::SetArray()
{
    i_Reset(ot_Array);
}

bool Object::GetBool() const
{
    return m_Type == ot_Boolean && m_Bool;
}

bool Object::IsIntegral() const
{
    return m_Type == ot_Number && (m_NumberKind == nk_Int || m_NumberKind == nk_UInt);
}

std::int64_t Object::GetInt64() const
{
    if (m_Type != ot_Number)
        return 0;
    switch (m_NumberKind)
    {
    case nk_Int: return m_Int;
    case nk_UInt: return std::int64_t(m_UInt);
    default: return static_cast<std::int64_t>(m_Double);
    }
}

std::uint64_t Object::GetUInt64() const
{
    if (m_Type != ot_Number)
        return 0;
    switch (m_NumberKind)
    {
    case nk_Int: return std::uint64_t(m_Int);
    case nk_UInt: return m_UInt;
    default: return static_cast<std::uint64_t>(m_Double);
    }
}

int Object::GetInt() const
{
    return static_cast<int>(GetInt64());
}

unsigned Object::GetUInt() const
{
    return static_cast<unsigned>(GetUInt64());
}

double Object::GetDouble() const
{
    if (m_Type != ot_Number)
        return 0.0;
    switch (m_NumberKind)
    {
    case nk_Int: return double(m_Int);
    case nk_UInt: return double(m_UInt);
    default: return m_Double;
    }
}

float Object::GetFloat() const
{
    return static_cast<float>(GetDouble());
}

const std::string& Object::GetString() const
{
    return m_Type == ot_String ? m_String : k_EmptyString;
}

unsigned Object::GetNumChildren() const
{
    return unsigned(m_Children.size());
}

Object::Child& Object::GetChild(unsigned index)
{
    return m_Children.at(index);
}

const Object::Child& Object::GetChild(unsigned index) const
{
    return m_Children.at(index);
}

Object::ChildIterator Object::ChildrenBegin()
{
    return m_Children.begin();
}

Object::ChildIterator Object::ChildrenEnd()
{
    return m_Children.end();
}

Object::ConstChildIterator Object::ChildrenBegin() const
{
    return m_Children.begin();
}

Object::ConstChildIterator Object::ChildrenEnd() const
{
    return m_Children.end();
}

Object::ChildIterator Object::FindChild(const CStrRef& name)
{
    ConstChildIterator found = static_cast<const Object*>(this)->FindChild(name);
    return m_Children.begin() + (found - m_Children.cbegin());
}

Object::ConstChildIterator Object::FindChild(const CStrRef& name) const
{
    for (auto it = m_Children.begin(); it != m_Children.end(); ++it)
        if (CStrRef(it->GetName()) == name)
            return it;
    return m_Children.end();
}

void Object::i_CheckGrowComposition()
{
    if (m_Type != ot_Composition)
    {
        assert(m_Type == ot_Null && "adding a child to a value that is not a composition");
        i_Reset(ot_Composition);
    }
    if (m_Children.size() == m_Children.capacity())
        m_Children.reserve(m_Children.empty() ? 4 : m_Children.size() * 2);
}

Object::Child& Object::AddChild(const CStrRef& name, Object value)
{
    std::string key(name.GetText(), name.GetLength());
    i_CheckGrowComposition();
    return m_Children.emplace_back(std::move(key), std::move(value));
}

unsigned Object::GetArraySize() const
{
    return unsigned(m_Elements.size());
}

Object& Object::operator[](unsigned index)
{
    if (index == m_Elements.size() && (m_Type == ot_Array || m_Type == ot_Null))
        return AddElement(Object());
    return m_Elements.at(index);
}

const Object& Object::operator[](unsigned index) const
{
    return index < m_Elements.size() ? m_Elements[index] : k_NullObject;
}

Object::ArrayIterator Object::ArrayBegin()
{
    return m_Elements.begin();
}

Object::ArrayIterator Object::ArrayEnd()
{
    return m_Elements.end();
}

Object::ConstArrayIterator Object::ArrayBegin() const
{
    return m_Elements.begin();
}

Object::ConstArrayIterator Object::ArrayEnd() const
{
    return m_Elements.end();
}

void Object::i_CheckGrowArray()
{
    if (m_Type != ot_Array)
    {
        assert(m_Type == ot_Null && "adding an element to a value that is not an array");
        i_Reset(ot_Array);
    }
    if (m_Elements.size() == m_Elements.capacity())
        m_Elements.reserve(m_Elements.empty() ? 4 : m_Elements.size() * 2);
}

Object& Object::AddElement(Object value)
{
    i_CheckGrowArray();
    return m_Elements.emplace_back(std::move(value));
}

bool Object::operator==(const Object& other) const
{
    if (m_Type != other.m_Type)
        return false;
    switch (m_Type)
    {
    case ot_Null: return true;
    case ot_Boolean: return m_Bool == other.m_Bool;
    case ot_String: return m_String == other.m_String;
    case ot_Composition: return m_Children == other.m_Children;
    case ot_Array: return m_Elements == other.m_Elements;
    case ot_Number:
        if (IsIntegral() && other.IsIntegral())
            return m_NumberKind == other.m_NumberKind && m_Int == other.m_Int;
        if (m_NumberKind == nk_Float || other.m_NumberKind == nk_Float)
            return GetFloat() == other.GetFloat();
        return GetDouble() == other.GetDouble();
    }
    return false;
}
}
