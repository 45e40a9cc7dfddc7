#include "Reflection/MemberProperty.h"

#include "Reflection/Primitive.h"

namespace Vireo
{
namespace
{
// A value may be written when its type is the property's or derives from it.
bool Accepts(const Handle<Type>& propertyType, const Variant& value)
{
    if (value.GetData() == nullptr || !propertyType.IsValid() || !value.GetDataType().IsValid())
        return false;
    return value.GetDataType()->IsAssignableTo(*propertyType);
}
} // namespace

ValVariant MemberProperty::Get(const Variant& object) const
{
    if (m_Getter == nullptr || object.GetData() == nullptr)
        return {};
    return m_Getter(m_Context, object);
}

bool MemberProperty::Set(const Variant& object, const Variant& value) const
{
    if (m_Setter == nullptr || object.GetData() == nullptr || !Accepts(GetDataType(), value))
        return false;
    m_Setter(m_Context, object, value);
    return true;
}
} // namespace Vireo
