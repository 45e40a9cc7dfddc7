/*
 * Holds one JSON-like value as a type tag over shared storage, in which at most one of the
 * scalars, the string, the child list or the element list is live. Changing type goes through
 * i_Destroy, which ends the live member and leaves a null, and then through i_Reset, i_StealFrom
 * or a placement new that starts the next one. Getters read the tag first, so asking for the wrong
 * kind gives a neutral result or an empty range. Nested values sit by value in their parent's
 * vector, so copying, destroying and comparing recurse through the tree.
 */
#include "Util/Object.h"

#include <cassert>
#include <new>

namespace Vireo
{
namespace
{
const std::string k_EmptyString;
// Shared result of the const operator[] for an index that is out of range or a value that is not
// an array.
const Object k_NullObject;
// What the child and element getters of other kinds iterate: nothing.
std::vector<Object::Child> s_NoChildren;
// Shared by all objects and handed out through mutable iterators, so it has to stay empty: the
// range checks of the non-const accessors rely on at() throwing here.
std::vector<Object> s_NoElements;
}

Object::Object() : m_Int(0) {}

Object::Object(ObjectType type) : m_Int(0)
{
    i_Reset(type);
}

Object::Object(const CStrRef& text) : m_Type(ot_String)
{
    new (&m_String) std::string(text.GetText(), text.GetLength());
}

Object::Object(const char* text, unsigned length) : Object(CStrRef(text, length)) {}

Object::Object(const Object& other) : m_Type(other.m_Type), m_NumberKind(other.m_NumberKind)
{
    switch (m_Type)
    {
    case ot_String: new (&m_String) std::string(other.m_String); break;
    case ot_Composition: new (&m_Children) std::vector<Child>(other.m_Children); break;
    case ot_Array: new (&m_Elements) std::vector<Object>(other.m_Elements); break;
    // Null, booleans and numbers own nothing, so copying the integer member carries their bits.
    default: m_Int = other.m_Int; break;
    }
}

// The copy is finished before this object changes, so an allocation failure leaves the old value
// intact.
Object& Object::operator=(const Object& other)
{
    // Copy first: `other` may live inside this tree.
    if (this != &other)
        *this = Object(other);
    return *this;
}

Object::Object(Object&& other) noexcept
{
    i_StealFrom(other);
}

Object& Object::operator=(Object&& other) noexcept
{
    if (this != &other)
    {
        // Take the other's storage first: it may be one of our own children.
        Object taken(std::move(other));
        i_Destroy();
        // This leaves taken null, so its destructor has nothing left to free.
        i_StealFrom(taken);
    }
    return *this;
}

Object::~Object()
{
    i_Destroy();
}

// Members of shared storage are not destroyed automatically, hence the explicit destructor calls.
// Ending as a null with a zero scalar makes a second call harmless.
void Object::i_Destroy() noexcept
{
    switch (m_Type)
    {
    case ot_String: m_String.~basic_string(); break;
    case ot_Composition: m_Children.~vector(); break;
    case ot_Array: m_Elements.~vector(); break;
    default: break;
    }
    m_Type = ot_Null;
    m_NumberKind = nk_Int;
    m_Int = 0;
}

// The caller must hold no live string or vector here, since the placement news would overwrite it
// without freeing it. A moved-from string or vector still needs its destructor, so the source is
// destroyed too and ends up null.
void Object::i_StealFrom(Object& other) noexcept
{
    m_Type = other.m_Type;
    m_NumberKind = other.m_NumberKind;
    switch (m_Type)
    {
    case ot_String: new (&m_String) std::string(std::move(other.m_String)); break;
    case ot_Composition: new (&m_Children) std::vector<Child>(std::move(other.m_Children)); break;
    case ot_Array: new (&m_Elements) std::vector<Object>(std::move(other.m_Elements)); break;
    default: m_Int = other.m_Int; break;
    }
    other.i_Destroy();
}

void Object::i_Reset(ObjectType type)
{
    i_Destroy();
    switch (type)
    {
    case ot_String: new (&m_String) std::string(); break;
    case ot_Composition: new (&m_Children) std::vector<Child>(); break;
    case ot_Array: new (&m_Elements) std::vector<Object>(); break;
    default: break;
    }
    // Set last: if a constructor above throws, the tag still says null and the destructor touches
    // nothing.
    m_Type = type;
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
    // Values a signed integer can hold are always stored as nk_Int, so 5 has the same form from
    // SetInt and SetUInt. nk_UInt starts at 9223372036854775808, and operator== relies on this
    // split.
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
    // Widening to double is exact. The kind remembers that it was a float, which selects the
    // shortest float form when written as JSON.
    m_Double = value;
}

void Object::SetString(const CStrRef& text)
{
    // A null has no text of its own that could be the source, so the string is built directly
    // without a temporary. Fresh slots filled by the JSON reader take this path.
    if (m_Type == ot_Null)
    {
        new (&m_String) std::string(text.GetText(), text.GetLength());
        m_Type = ot_String;
        return;
    }
    // The text may point into this object's own string or children.
    std::string copy(text.GetText(), text.GetLength());
    i_Destroy();
    new (&m_String) std::string(std::move(copy));
    m_Type = ot_String;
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
    // Doubles and floats both live in m_Double; the fraction is cut toward zero, so 2.9 gives 2
    // and -2.9 gives -2.
    default: return static_cast<std::int64_t>(m_Double);
    }
}

std::uint64_t Object::GetUInt64() const
{
    if (m_Type != ot_Number)
        return 0;
    switch (m_NumberKind)
    {
    // Negative values wrap: -1 becomes 18446744073709551615.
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
    // Beyond 2^53 not every integer has a double, so 9007199254740993 comes back as
    // 9007199254740992.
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
    return m_Type == ot_Composition ? unsigned(m_Children.size()) : 0;
}

Object::Child& Object::GetChild(unsigned index)
{
    // A value that is not a composition falls back to the empty list, so every index throws
    // std::out_of_range, as one past the last child does.
    return (m_Type == ot_Composition ? m_Children : s_NoChildren).at(index);
}

const Object::Child& Object::GetChild(unsigned index) const
{
    return (m_Type == ot_Composition ? m_Children : s_NoChildren).at(index);
}

Object::ChildIterator Object::ChildrenBegin()
{
    return m_Type == ot_Composition ? m_Children.begin() : s_NoChildren.begin();
}

Object::ChildIterator Object::ChildrenEnd()
{
    return m_Type == ot_Composition ? m_Children.end() : s_NoChildren.end();
}

Object::ConstChildIterator Object::ChildrenBegin() const
{
    return m_Type == ot_Composition ? m_Children.cbegin() : s_NoChildren.cbegin();
}

Object::ConstChildIterator Object::ChildrenEnd() const
{
    return m_Type == ot_Composition ? m_Children.cend() : s_NoChildren.cend();
}

Object::ChildIterator Object::FindChild(const CStrRef& name)
{
    ConstChildIterator found = static_cast<const Object*>(this)->FindChild(name);
    // Turns the const result into a mutable iterator by its distance from the start; a missing
    // name maps to ChildrenEnd().
    return ChildrenBegin() + (found - ChildrenBegin());
}

// Linear search in insertion order. Names may repeat, and the first match wins.
Object::ConstChildIterator Object::FindChild(const CStrRef& name) const
{
    const ConstChildIterator end = ChildrenEnd();
    for (auto it = ChildrenBegin(); it != end; ++it)
        if (CStrRef(it->GetName()) == name)
            return it;
    return end;
}

void Object::i_CheckGrowComposition()
{
    if (m_Type != ot_Composition)
    {
        // A null silently becomes a composition. With asserts compiled out, any other kind loses
        // its content here.
        assert(m_Type == ot_Null && "adding a child to a value that is not a composition");
        i_Reset(ot_Composition);
    }
    // Capacity goes 4, 8, 16 and so on. Growing relocates the children, so earlier references and
    // iterators into the list become invalid.
    if (m_Children.size() == m_Children.capacity())
        m_Children.reserve(m_Children.empty() ? 4 : m_Children.size() * 2);
}

Object::Child& Object::AddChild(const CStrRef& name, Object value)
{
    // Copied before growing, because name may point at a key in this very list; value is already a
    // separate object.
    std::string key(name.GetText(), name.GetLength());
    i_CheckGrowComposition();
    return m_Children.emplace_back(std::move(key), std::move(value));
}

// Returns the new member's value for the caller to fill in place. No search for an existing name
// is made, so duplicates are kept in order.
Object& Object::i_AppendChild(const CStrRef& name)
{
    // Copied before growing: the name may be one of this object's own.
    std::string key(name.GetText(), name.GetLength());
    i_CheckGrowComposition();
    return m_Children.emplace_back(std::move(key)).GetValue();
}

Object& Object::i_AppendElement()
{
    i_CheckGrowArray();
    return m_Elements.emplace_back();
}

unsigned Object::GetArraySize() const
{
    return m_Type == ot_Array ? unsigned(m_Elements.size()) : 0;
}

Object& Object::operator[](unsigned index)
{
    // Indexing exactly one past the end appends a null, so a null value can be filled with [0],
    // [1], [2]. With two elements, [2] appends but [3] throws.
    if (index == GetArraySize() && (m_Type == ot_Array || m_Type == ot_Null))
        return AddElement(Object());
    return (m_Type == ot_Array ? m_Elements : s_NoElements).at(index);
}

const Object& Object::operator[](unsigned index) const
{
    // Unlike the mutable form, this neither grows the array nor throws.
    return index < GetArraySize() ? m_Elements[index] : k_NullObject;
}

Object::ArrayIterator Object::ArrayBegin()
{
    return m_Type == ot_Array ? m_Elements.begin() : s_NoElements.begin();
}

Object::ArrayIterator Object::ArrayEnd()
{
    return m_Type == ot_Array ? m_Elements.end() : s_NoElements.end();
}

Object::ConstArrayIterator Object::ArrayBegin() const
{
    return m_Type == ot_Array ? m_Elements.cbegin() : s_NoElements.cbegin();
}

Object::ConstArrayIterator Object::ArrayEnd() const
{
    return m_Type == ot_Array ? m_Elements.cend() : s_NoElements.cend();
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
    // The argument was taken by value, so passing an element of this same array survives the
    // growth above.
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
    // Vectors compare position by position, so the order of members counts.
    case ot_Composition: return m_Children == other.m_Children;
    case ot_Array: return m_Elements == other.m_Elements;
    case ot_Number:
        // The kinds must match because the bits alone do not tell -1 from 18446744073709551615.
        // Differing kinds mean differing values, since SetUInt keeps small values as nk_Int.
        if (IsIntegral() && other.IsIntegral())
            return m_NumberKind == other.m_NumberKind && m_Int == other.m_Int;
        // Compared at float precision, so 0.1f written as "0.1" equals the double that reading it
        // back produces.
        if (m_NumberKind == nk_Float || other.m_NumberKind == nk_Float)
            return GetFloat() == other.GetFloat();
        // Reached when at least one side is a double and neither is a float, so integer 1 equals
        // 1.0.
        return GetDouble() == other.GetDouble();
    }
    return false;
}
}
