#pragma once
#include "Core/Core_VariantCast.h"
#include "Reflection/AccessorField.h"
#include "Reflection/IAccessorSerializerAttr.h"

namespace Vireo
{
#pragma GCC visibility push(hidden)
// Writes one property of C (value type V) as the Object that C's const member
// SerializeFn (V) makes of its value, and reads it back by setting the
// property, through its setter, to what C's const member DeserializeFn (const Object&) returns.
template <class C, class V, auto SerializeFn, auto DeserializeFn>
class MemberPropertySerializerAttr : public IAccessorSerializerAttr
{
public:
    Object Serialize(const AccessorField& field, const Variant& owner) const override
    {
        const C& object = *VariantCast<C>(owner);
        ValVariant value = field.Get(owner);
        if (value.IsEmpty())
            return Object();
        return (object.*SerializeFn)(*VariantCast<V>(value));
    }
    bool Deserialize(const AccessorField& field, const Variant& owner, const Object& source) const override
    {
        const C& object = *VariantCast<C>(owner);
        return field.Set(owner, ValVariant(V((object.*DeserializeFn)(source))));
    }
};
#pragma GCC visibility pop
} // namespace Vireo
