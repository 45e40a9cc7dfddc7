#pragma once
#include "Reflection/RefVariant.h"
#include "Reflection/Variant.h"
#include "Reflection/ValueOps.h"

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
    ValVariant(const ValVariant& other);
    ValVariant(ValVariant&& other) noexcept;
    ValVariant& operator=(const ValVariant& other);
    ValVariant& operator=(ValVariant&& other) noexcept;
    ~ValVariant() override;

    // A copy of value, typed by T's registered type (by its dynamic type for
    // classes with a GetType virtual); const when value is a const object.
    template <class T>
    requires(!std::is_base_of_v<Variant, std::remove_cvref_t<T>>) explicit ValVariant(T&& value);

    // A copy of whatever another variant holds.
    static ValVariant CopyOf(const Variant& other);

    void* GetData() const override { return m_Data; }
    bool IsEmpty() const { return m_Data == nullptr; }

    // Sets the data type and qualifier, then copies the value at data with the type's copy.
    void i_Reset(const Handle<Primitive>& dataType, Qualifier qualifier);
    void i_SetData(const void* data);
    // Copies data with explicit value operations (when the type gives none).
    void i_SetData(const void* data, const ValueOps* ops);

    // Rebuilds the variant as a new value of type made by the constructor whose
    // argument list matches arguments (the default one for an empty list); false
    // when the type has no such constructor (the variant is then empty).
    bool Reconstruct(const Handle<Primitive>& type, const Arguments& arguments);

    void Clear();

private:
    void* i_Storage(std::size_t size, std::size_t align);

    static constexpr std::size_t k_InlineSize = 48;
    alignas(16) unsigned char m_Inline[k_InlineSize];
    void* m_Data = nullptr;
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
    auto [type, address] = Detail::TypedAddress(object);
    const bool isConst = std::is_const_v<std::remove_reference_t<T>>;
    const bool sameType = !type.IsValid() || type->GetTypeHash() == TypeInfoHash<Bare>();
    i_Reset(type, Qualifier{0, isConst ? 1u : 0u});
    // This module's own copy of T when the data type is T itself; the most-derived
    // type's copy when the object is a derived class.
    if (sameType)
        i_SetData(address, ValueOpsOf<Bare>());
    else
        i_SetData(address);
}
#pragma GCC visibility pop
} // namespace Vireo
