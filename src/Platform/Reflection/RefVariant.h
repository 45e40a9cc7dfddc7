#pragma once
#include "Core/Core_VariantCast.h"
#include "Reflection/Variant.h"

#include <type_traits>

namespace Vireo
{
// A variant that refers to an object living elsewhere; no copy, no ownership.
class RefVariant : public Variant
{
public:
    RefVariant() = default;
    RefVariant(const Handle<Primitive>& dataType, void* data, Qualifier qualifier = {})
        : Variant(dataType, qualifier, data)
    {
    }
    // Refers to whatever another variant holds.
    explicit RefVariant(const Variant& other)
        : Variant(other.GetDataType(), other.GetQualifier(), other.GetData())
    {
    }
    RefVariant(const RefVariant&) = default;
    RefVariant& operator=(const RefVariant&) = default;

    // Refers to object, typed by its dynamic type when it has a GetType virtual,
    // pointing at the start of that most-derived object.
    template <class T>
    requires(!std::is_base_of_v<Variant, std::remove_cv_t<T>>) explicit RefVariant(T& object);
};

#pragma GCC visibility push(hidden)
namespace Detail
{
// The registered type of an object (dynamic when it has GetType) and the
// address of the start of that type's object.
template <class T>
std::pair<Handle<Primitive>, void*> TypedAddress(T& object)
{
    using Bare = std::remove_cv_t<T>;
    void* address = const_cast<Bare*>(&object);
    if constexpr (HasGetType<Bare>)
    {
        Handle<Class> type = TypeOf(object);
        int offset = 0;
        if (type.IsValid() && type->i_IsDerivedFrom(TypeInfoHash<Bare>()) && type->template GetOffsetTo<Bare>(offset))
            address = static_cast<char*>(address) - offset;
        return {Handle<Primitive>(type), address};
    }
    else
    {
        return {Handle<Primitive>(VariantTypeOf<Bare>()), address};
    }
}
} // namespace Detail

template <class T>
requires(!std::is_base_of_v<Variant, std::remove_cv_t<T>>) RefVariant::RefVariant(T& object)
{
    auto [type, address] = Detail::TypedAddress(object);
    m_DataType = std::move(type);
    m_Qualifier = Qualifier{0, std::is_const_v<T> ? 1u : 0u};
    m_Data = address;
}
#pragma GCC visibility pop
} // namespace Vireo
