#pragma once
#include "Core/Core_VariantCast.h"
#include "Reflection/ITypeSerializerAttr.h"

namespace Vireo
{
#pragma GCC visibility push(hidden)
// Converts every T through T's own static functions: Serialize (const T&) ->
// Object and Deserialize (const Object&, T&), which may return bool.
template <class T, auto SerializeFn, auto DeserializeFn>
class TypeSerializerAttr : public ITypeSerializerAttr
{
public:
    Object Serialize(const Variant& object) const override { return SerializeFn(*VariantCast<T>(object)); }
    bool Deserialize(const Object& source, const Variant& object) const override
    {
        T& target = *VariantCast<T>(object);
        if constexpr (std::is_same_v<decltype(DeserializeFn(source, target)), bool>)
        {
            return DeserializeFn(source, target);
        }
        else
        {
            DeserializeFn(source, target);
            return true;
        }
    }
};
#pragma GCC visibility pop
} // namespace Vireo
