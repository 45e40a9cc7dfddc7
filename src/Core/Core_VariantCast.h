#pragma once
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"
#include "Reflection/Variant.h"

namespace Vireo
{
#pragma GCC visibility push(hidden)

template <class B>
bool Class::GetOffsetTo(int& offset) const
{
    return i_GetOffsetTo(TypeInfoHash<std::remove_cvref_t<B>>(), offset);
}

// The address of the T part of data whose registered type is type: moved by
// T's offset when type is a class derived from T, unchanged otherwise.
template <class T>
T* VariantCast(void* data, const Type* type)
{
    using Bare = std::remove_cvref_t<T>;
    if (data == nullptr || type == nullptr || type->GetTypeCategory() != Type::tc_Class)
        return static_cast<T*>(data);
    const auto* cls = static_cast<const Class*>(type);
    int offset = 0;
    if (!cls->i_IsDerivedFrom(TypeInfoHash<Bare>()) || !cls->GetOffsetTo<Bare>(offset))
        return static_cast<T*>(data);
    return reinterpret_cast<T*>(static_cast<char*>(data) + offset);
}
template <class T, class K>
T* VariantCast(void* data, const Handle<K>& type)
{
    return VariantCast<T>(data, static_cast<const Type*>(type.IsValid() ? type.Get() : nullptr));
}
// The T part of the object a variant holds (following a pointer first).
template <class T>
T* VariantCast(const Variant& variant)
{
    return VariantCast<T>(variant.GetObject(), variant.GetDataType());
}

template <class T>
T& Variant::GetValue() const
{
    return *VariantCast<T>(*this);
}

#pragma GCC visibility pop
} // namespace Vireo
