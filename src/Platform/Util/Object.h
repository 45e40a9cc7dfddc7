#pragma once

#include "Util/CStrRef.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo
{
// Kinds of Object value.
enum ObjectType : int
{
    ot_Boolean = 0,
    ot_Number = 1,
    ot_String = 2,
    ot_Null = 3,
    ot_Composition = 4, // ordered name/value pairs; names may repeat
    ot_Array = 5,
};

// How a number was stored, so it is written back in the same form.
enum NumberKind : int
{
    nk_Int = 0,    // signed 64-bit integer
    nk_UInt = 1,   // unsigned 64-bit integer above the signed range
    nk_Double = 2, // double
    nk_Float = 3,  // float, written in its shortest float form
};

// The in-memory JSON tree: null, boolean, number, text, array, or a
// composition of name/value pairs that keeps its order and duplicate names.
// Getters of the wrong kind return an empty value (false, 0, "", no children).
class Object
{
public:
    class Child;
    using ChildIterator = std::vector<Child>::iterator;
    using ConstChildIterator = std::vector<Child>::const_iterator;
    using ArrayIterator = std::vector<Object>::iterator;
    using ConstArrayIterator = std::vector<Object>::const_iterator;

    // A null value.
    Object();
    // An empty value of the kind: false, 0, "", null, {} or [].
    explicit Object(ObjectType type);
    // A text value.
    explicit Object(const CStrRef& text);
    Object(const char* text, unsigned length);

    Object(const Object& other);
    Object& operator=(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(Object&& other) noexcept;
    ~Object();

    ObjectType GetType() const { return m_Type; }
    bool IsNull() const { return m_Type == ot_Null; }
    bool IsBool() const { return m_Type == ot_Boolean; }
    bool IsNumber() const { return m_Type == ot_Number; }
    bool IsString() const { return m_Type == ot_String; }
    bool IsArray() const { return m_Type == ot_Array; }
    bool IsComposition() const { return m_Type == ot_Composition; }

    // Each setter replaces the value and its kind.
    void SetNull();
    void SetBool(bool value);
    void SetInt(std::int64_t value);
    void SetUInt(std::uint64_t value);
    void SetDouble(double value);
    void SetFloat(float value);
    void SetString(const CStrRef& text);
    // Makes the value an empty composition / empty array.
    void SetComposition();
    void SetArray();

    bool GetBool() const;
    NumberKind GetNumberKind() const { return m_NumberKind; }
    // True for a number stored as an integer (nk_Int or nk_UInt).
    bool IsIntegral() const;
    // Numbers convert between forms as static_cast does.
    int GetInt() const;
    unsigned GetUInt() const;
    std::int64_t GetInt64() const;
    std::uint64_t GetUInt64() const;
    float GetFloat() const;
    double GetDouble() const;
    const std::string& GetString() const;

    // Composition. A null value becomes an empty composition on the first add.
    unsigned GetNumChildren() const;
    Child& GetChild(unsigned index);
    const Child& GetChild(unsigned index) const;
    ChildIterator ChildrenBegin();
    ChildIterator ChildrenEnd();
    ConstChildIterator ChildrenBegin() const;
    ConstChildIterator ChildrenEnd() const;
    // The first child of that name, or ChildrenEnd().
    ChildIterator FindChild(const CStrRef& name);
    ConstChildIterator FindChild(const CStrRef& name) const;
    // Appends the pair after the existing ones (a repeated name is kept).
    Child& AddChild(const CStrRef& name, Object value);
    // Makes room for one more pair.
    void i_CheckGrowComposition();
    // Appends a pair with a null value and returns the value, for readers that
    // build a tree in place rather than moving finished values in.
    Object& i_AppendChild(const CStrRef& name);

    // Array. A null value becomes an empty array on the first add.
    unsigned GetArraySize() const;
    // Index GetArraySize() is the free place after the last element (the one
    // i_CheckGrowArray makes room for): reaching it appends a null element, so
    // `a.i_CheckGrowArray(); a[a.GetArraySize()] = std::move(v);` appends v.
    // Any other index past the end throws std::out_of_range.
    Object& operator[](unsigned index);
    const Object& operator[](unsigned index) const;
    ArrayIterator ArrayBegin();
    ArrayIterator ArrayEnd();
    ConstArrayIterator ArrayBegin() const;
    ConstArrayIterator ArrayEnd() const;
    // Appends the element and returns it.
    Object& AddElement(Object value);
    // Makes room for one more element.
    void i_CheckGrowArray();
    // Appends a null element and returns it.
    Object& i_AppendElement();

    // Deep equality; numbers compare by value (a float against its float value).
    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }

private:
    // Ends the active member and starts the empty one of the kind.
    void i_Reset(ObjectType type);
    void i_Destroy() noexcept;
    // Takes other's value; this holds nothing live when called.
    void i_StealFrom(Object& other) noexcept;

    // One member is live at a time, chosen by m_Type, so a tree node stays small.
    ObjectType m_Type = ot_Null;
    NumberKind m_NumberKind = nk_Int;
    union
    {
        bool m_Bool;
        std::int64_t m_Int;
        std::uint64_t m_UInt;
        double m_Double;
        std::string m_String;
        std::vector<Child> m_Children;
        std::vector<Object> m_Elements;
    };
};

// One name/value pair of a composition.
class Object::Child
{
public:
    Child(std::string name, Object value) : m_Name(std::move(name)), m_Value(std::move(value)) {}
    // A pair with a null value.
    explicit Child(std::string name) : m_Name(std::move(name)) {}

    const std::string& GetName() const { return m_Name; }
    Object& GetValue() { return m_Value; }
    const Object& GetValue() const { return m_Value; }

    bool operator==(const Child& other) const { return m_Name == other.m_Name && m_Value == other.m_Value; }

private:
    std::string m_Name;
    Object m_Value;
};
}
