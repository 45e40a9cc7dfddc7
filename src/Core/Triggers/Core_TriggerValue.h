#pragma once
#include "Core/Core_TypeOf.h"
#include "Core/Core_VariantCast.h"
#include "Reflection/Primitive.h"
#include "Reflection/Variant.h"

namespace Vireo
{
#pragma GCC visibility push(hidden)
// The T a trigger value holds, or null when it holds nothing or another type:
// trigger values come from files and editors, so their types are checked.
template <class T>
T* TriggerValueAs(const Variant& value)
{
    const Handle<Primitive>& type = value.GetDataType();
    if (!type.IsValid() || value.GetObject() == nullptr)
        return nullptr;
    // A value of exactly T, the usual case, needs no walk of the class tree.
    const Handle<StaticKind<T>>& known = StaticType<T>();
    if (known.IsValid() && static_cast<const Type*>(known.Get()) == static_cast<const Type*>(type.Get()))
        return static_cast<T*>(value.GetObject());
    const Handle<Type> wanted = TypeOf<T>();
    if (!type->IsAssignableTo(*wanted))
        return nullptr;
    return VariantCast<T>(value);
}
#pragma GCC visibility pop
} // namespace Vireo
