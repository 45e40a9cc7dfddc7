#pragma once
#include "Core/Core_IAllocator.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Variant.h"
#include "Reflection/ValueOps.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace Vireo
{
class Arguments;

// A variant that owns a copy of its value. Small values live inside the
// variant; larger ones on the engine heap.
class ValVariant : public Variant
{
public:
    // The empty value: what a function without a result returns.
    ValVariant() = default;
    ValVariant(const ValVariant& other) : Variant(other.m_DataType, other.m_Qualifier)
    {
        if (other.m_Data != nullptr)
            i_CopyIn(other.m_Data, other.m_Ops);
    }
    ValVariant(ValVariant&& other) noexcept
    {
        m_DataType = std::move(other.m_DataType);
        m_Qualifier = other.m_Qualifier;
        i_TakeData(other);
    }
    ValVariant& operator=(const ValVariant& other)
    {
        // The common refill of an emptied argument frame with a small plain value.
        if (m_Data == nullptr && other.m_Data != nullptr && other.m_Ops != nullptr && other.m_Ops->Trivial &&
            i_FitsInline(*other.m_Ops))
        {
            m_DataType = other.m_DataType;
            m_Qualifier = other.m_Qualifier;
            m_Ops = other.m_Ops;
            std::memcpy(m_Inline, other.m_Inline, k_InlineSize);
            m_Data = m_Inline;
            return *this;
        }
        return i_Assign(other);
    }
    ValVariant& operator=(ValVariant&& other) noexcept
    {
        if (this == &other)
            return *this;
        Clear();
        m_DataType = std::move(other.m_DataType);
        m_Qualifier = other.m_Qualifier;
        i_TakeData(other);
        return *this;
    }
    ~ValVariant() override { Clear(); }

    // A copy of value, typed by T's registered type (by its dynamic type for
    // classes with a GetType virtual); const when value is a const object.
    template <class T>
    requires(!std::is_base_of_v<Variant, std::remove_cvref_t<T>>) explicit ValVariant(T&& value);

    // A copy of whatever another variant holds.
    static ValVariant CopyOf(const Variant& other);

    bool IsEmpty() const { return m_Data == nullptr; }

    // Sets the data type and qualifier, then copies the value at data with the type's copy.
    void i_Reset(const Handle<Primitive>& dataType, Qualifier qualifier)
    {
        Clear();
        m_Ops = nullptr;
        m_DataType = dataType;
        m_Qualifier = qualifier;
    }
    void i_SetData(const void* data);
    // Copies data with explicit value operations (when the type gives none).
    void i_SetData(const void* data, const ValueOps* ops)
    {
        Clear();
        if (data == nullptr)
            m_Ops = ops;
        else
            i_CopyIn(data, ops);
    }

    // Rebuilds the variant as a new value of type made by the constructor whose
    // argument list matches arguments (the default one for an empty list); false
    // when the type has no such constructor (the variant is then empty).
    bool Reconstruct(const Handle<Primitive>& type, const Arguments& arguments);

    // Empties the variant and drops its type as well.
    void i_Release()
    {
        Clear();
        m_DataType.Reset();
        m_Qualifier = Qualifier{};
        m_Ops = nullptr;
    }

    void Clear()
    {
        if (m_Data != nullptr && (m_OnHeap || m_Ops == nullptr || !m_Ops->Trivial))
            i_ClearSlow();
        m_Data = nullptr;
        m_OnHeap = false;
    }

private:
    static constexpr std::size_t k_InlineSize = 48;
    static constexpr std::size_t k_InlineAlign = 16;

    static bool i_FitsInline(const ValueOps& ops) { return ops.Size <= k_InlineSize && ops.Align <= k_InlineAlign; }
    void* i_Storage(std::size_t size, std::size_t align);
    // Copies data into empty storage with ops; stays empty (keeping ops) when ops cannot copy.
    void i_CopyIn(const void* data, const ValueOps* ops)
    {
        m_Ops = ops;
        if (ops == nullptr || ops->Copy == nullptr)
            return;
        if (ops->Trivial && i_FitsInline(*ops))
        {
            i_CopyBytes(data, ops->Size);
            m_Data = m_Inline;
            return;
        }
        i_CopyInSlow(data, ops);
    }
    void i_CopyInSlow(const void* data, const ValueOps* ops);
    ValVariant& i_Assign(const ValVariant& other);
    // Copies size bytes into the inline buffer; the usual sizes without a library call.
    void i_CopyBytes(const void* data, std::size_t size)
    {
        switch (size)
        {
        case 1: std::memcpy(m_Inline, data, 1); break;
        case 4: std::memcpy(m_Inline, data, 4); break;
        case 8: std::memcpy(m_Inline, data, 8); break;
        case 12: std::memcpy(m_Inline, data, 12); break;
        case 16: std::memcpy(m_Inline, data, 16); break;
        default: std::memcpy(m_Inline, data, size); break;
        }
    }
    // Destroys a value that needs it and frees heap storage.
    void i_ClearSlow();
    // Takes the data of other (its type already taken), leaving it empty.
    void i_TakeData(ValVariant& other) noexcept
    {
        m_Ops = other.m_Ops;
        other.m_Ops = nullptr;
        if (other.m_Data == nullptr)
            return;
        if (other.m_OnHeap)
        {
            m_Data = other.m_Data;
            m_OnHeap = true;
            other.m_Data = nullptr;
            other.m_OnHeap = false;
            return;
        }
        // Inline values are copied over: a value may hold its own address (std::string).
        if (m_Ops->Trivial)
        {
            // Both buffers are whole: a fixed-size copy needs no library call.
            std::memcpy(m_Inline, other.m_Inline, k_InlineSize);
        }
        else
        {
            m_Ops->Copy(m_Inline, other.m_Data);
            m_Ops->Destroy(other.m_Data);
        }
        m_Data = m_Inline;
        other.m_Data = nullptr;
    }

    alignas(16) unsigned char m_Inline[k_InlineSize];
    const ValueOps* m_Ops = nullptr;
    // True when the value lives on the heap rather than inside the variant.
    bool m_OnHeap = false;
};

#pragma GCC visibility push(hidden)
template <class T>
requires(!std::is_base_of_v<Variant, std::remove_cvref_t<T>>) ValVariant::ValVariant(T&& value)
{
    using Bare = std::remove_cvref_t<T>;
    const Bare& object = value;
    const bool isConst = std::is_const_v<std::remove_reference_t<T>>;
    if constexpr (!HasGetType<Bare> && std::is_copy_constructible_v<Bare> && std::is_destructible_v<Bare> &&
                  !std::is_abstract_v<Bare> &&
                  sizeof(Bare) <= k_InlineSize && alignof(Bare) <= k_InlineAlign)
    {
        // A value of a fixed registered type: built in place with this module's copy.
        m_DataType = StaticType<Bare>();
        m_Qualifier = Qualifier{0, isConst ? 1u : 0u};
        m_Ops = ValueOpsOf<Bare>();
        ::new (static_cast<void*>(m_Inline)) Bare(object);
        m_Data = m_Inline;
    }
    else
    {
        auto [type, address] = Detail::TypedAddress(object);
        const bool sameType = !type.IsValid() || type->GetTypeHash() == TypeInfoHash<Bare>();
        i_Reset(type, Qualifier{0, isConst ? 1u : 0u});
        // This module's own copy of T when the data type is T itself; the most-derived
        // type's copy when the object is a derived class.
        if (sameType)
            i_SetData(address, ValueOpsOf<Bare>());
        else
            i_SetData(address);
    }
}
#pragma GCC visibility pop
} // namespace Vireo
