/*
 * Reads and writes a class's property through two plain function pointers, which receive the
 * stored context, the object and, when writing, the value. A null pointer marks that direction as
 * unavailable, and the read-only and write-only answers rest on this alone.
 */
#pragma once
#include "Reflection/AccessorField.h"
#include "Reflection/ThunkContext.h"

namespace Vireo
{
// A property of a class: a getter thunk and a setter thunk (none when read-only).
class MemberProperty : public AccessorField
{
public:
    using Getter = ValVariant (*)(const ThunkContext& context, const Variant& object);
    using Setter = void (*)(const ThunkContext& context, const Variant& object, const Variant& value);

    MemberProperty(Getter getter, Setter setter, const ThunkContext& context, const Handle<Type>& valueType,
                   Qualifier qualifier, const std::string& name, const Handle<Type>& declaringType)
        : AccessorField(ft_MemberProperty, ok_Property, valueType, qualifier, name, declaringType), m_Getter(getter),
          m_Setter(setter), m_Context(context)
    {
    }

    using AccessorField::Get;
    using AccessorField::Set;
    ValVariant Get(const Variant& object) const override;
    // False means the setter was not called: it is missing, the object holds no data, or the
    // value's type does not fit.
    bool Set(const Variant& object, const Variant& value) const override;
    bool IsReadOnly() const override { return m_Setter == nullptr; }
    bool IsWriteOnly() const override { return m_Getter == nullptr; }

private:
    Getter m_Getter;
    Setter m_Setter;
    ThunkContext m_Context;
};
} // namespace Vireo
