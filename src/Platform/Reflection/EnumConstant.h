#pragma once
#include "Reflection/NamedField.h"
#include "Reflection/RefVariant.h"

#include <cstdint>

namespace Vireo
{
class Enum;

// One named constant of an enum. Its enum value and its integral value are the
// same number, viewed as the enum type and as the enum's integral type.
class EnumConstant : public NamedField
{
public:
    EnumConstant(long long value, const std::string& name, const Handle<Type>& enumType);

    long long GetNumber() const { return m_Number; }
    // A variant of the enum type referring to the constant's value.
    RefVariant GetEnumValue() const;
    // A variant of the integral type referring to the constant's value.
    RefVariant GetIntegralValue() const;
    // Writes the constant's value into a variant of the enum type; returns its data.
    void* Assign(const Variant& target) const;

    void i_Clear() override;

private:
    long long m_Number;
    alignas(8) unsigned char m_EnumValue[8] = {};
    alignas(8) unsigned char m_IntegralValue[8] = {};
    Handle<Primitive> m_EnumType;
    Handle<Primitive> m_IntegralType;
    std::size_t m_EnumSize = 0;
};
} // namespace Vireo
