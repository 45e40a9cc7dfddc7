#pragma once
#include "Core/Core_Handle.h"
#include "Reflection/Qualifier.h"

namespace Vireo
{
class Primitive;

// A typed value the library moves around: its data type, its qualifier and a
// data pointer set by the derived class (owned copy or reference). The pointer
// lives here so that reading it costs no virtual call on the call paths.
class Variant
{
public:
    virtual ~Variant() = default;

    void* GetData() const { return m_Data; }

    const Handle<Primitive>& GetDataType() const { return m_DataType; }
    const Qualifier& GetQualifier() const { return m_Qualifier; }
    bool IsConst() const { return m_Qualifier.Constness != 0; }
    // True when the variant holds data of a defined type.
    bool IsValid() const { return m_DataType.IsValid() && m_Data != nullptr; }
    // The object's address: the data, followed once more when it holds a pointer.
    void* GetObject() const
    {
        void* data = m_Data;
        if (data != nullptr && m_Qualifier.Indirection == 3)
            data = *static_cast<void**>(data);
        return data;
    }

    // The T that the variant holds (its T part for a class derived from T).
    // The caller knows the type; nothing is checked.
    template <class T>
    T& GetValue() const;

protected:
    Variant() = default;
    Variant(const Handle<Primitive>& dataType, Qualifier qualifier) : m_DataType(dataType), m_Qualifier(qualifier) {}
    Variant(const Handle<Primitive>& dataType, Qualifier qualifier, void* data)
        : m_DataType(dataType), m_Qualifier(qualifier), m_Data(data)
    {
    }
    Variant(const Variant&) = default;
    Variant& operator=(const Variant&) = default;

    Handle<Primitive> m_DataType;
    Qualifier m_Qualifier;
    void* m_Data = nullptr;
};
} // namespace Vireo
