/*
 * Stores a constant's number as raw bytes, once in the width of the enum and once in that of its
 * integral type. The getters hand out variants that point into these buffers, so the variants
 * depend on the constant staying alive.
 */
#include "Reflection/EnumConstant.h"

#include "Reflection/Enum.h"

#include <cstring>

namespace Vireo
{
namespace
{
// The low bytes of the number in a value of size bytes (little-endian).
void StoreNumber(unsigned char* target, long long number, std::size_t size)
{
    // At most 8 bytes are copied; 258 stored in 2 bytes becomes 02 01.
    std::memcpy(target, &number, size < sizeof(number) ? size : sizeof(number));
}
} // namespace

EnumConstant::EnumConstant(long long value, const std::string& name, const Handle<Type>& enumType)
    : NamedField(ft_EnumConstant, ok_EnumConstant, name, enumType), m_Number(value)
{
    Handle<Enum> type = enumType.DynamicCast<Enum>();
    // For a type that is not an enum the size stays 0, so Assign copies nothing.
    if (!type.IsValid())
        return;
    m_EnumType = type;
    // A size of 0 or above 8 falls back to that of int, which keeps the copy inside the 8-byte
    // buffer.
    m_EnumSize = type->GetSize() == 0 || type->GetSize() > 8 ? sizeof(int) : type->GetSize();
    StoreNumber(m_EnumValue, value, m_EnumSize);
    m_IntegralType = type->GetIntegralType();
    const std::size_t integralSize =
        m_IntegralType.IsValid() && m_IntegralType->GetSize() <= 8 ? m_IntegralType->GetSize() : sizeof(int);
    StoreNumber(m_IntegralValue, value, integralSize);
}

RefVariant EnumConstant::GetEnumValue() const
{
    return RefVariant(m_EnumType, const_cast<unsigned char*>(m_EnumValue), Qualifier{0, 1});
}

RefVariant EnumConstant::GetIntegralValue() const
{
    return RefVariant(m_IntegralType, const_cast<unsigned char*>(m_IntegralValue), Qualifier{0, 1});
}

void* EnumConstant::Assign(const Variant& target) const
{
    void* data = target.GetObject();
    if (data != nullptr)
        std::memcpy(data, m_EnumValue, m_EnumSize);
    return data;
}

void EnumConstant::i_Clear()
{
    NamedField::i_Clear();
    m_EnumType.Reset();
    m_IntegralType.Reset();
}
} // namespace Vireo
