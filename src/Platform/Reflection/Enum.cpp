/*
 * Keeps an enum's constants in two containers, a map for lookup by name and a vector for
 * registration order, both holding the same handles. Value lookups go through two installed
 * function pointers, or through a scan of the map for a plain number. The integral type has to be
 * set before constants are built, because each constant reads it once, in its constructor.
 */
#include "Reflection/Enum.h"

#include "Reflection/EnumConstant.h"
#include "Reflection/Variant.h"

namespace Vireo
{
Enum::Enum(std::uint32_t typeHash, const std::string& name) : Primitive(typeHash, name, tc_Enum, ok_Enum) {}

Enum::~Enum() = default;

bool Enum::i_SetIntegralType(const Handle<Primitive>& integralType)
{
    // A second call is refused and the first type stays, since existing constants have copied it.
    if (m_IntegralType.IsValid() || !integralType.IsValid())
        return false;
    m_IntegralType = integralType;
    return true;
}

void Enum::i_SetLookups(ConstantLookup byEnumValue, ConstantLookup byIntegralValue)
{
    i_ConstantByEnumValue = byEnumValue;
    i_ConstantByIntegralValue = byIntegralValue;
}

bool Enum::i_AddConstant(const Handle<EnumConstant>& constant)
{
    // Refusing null and duplicate names before anything is stored keeps the map, the vector and
    // the field list in step.
    if (!constant.IsValid() || m_Constants.find(constant->GetName()) != m_Constants.end())
        return false;
    i_AddField(constant);
    m_Constants.emplace(constant->GetName(), constant);
    m_Order.push_back(constant);
    return true;
}

Handle<EnumConstant> Enum::GetConstantByName(const std::string& name) const
{
    auto found = m_Constants.find(name);
    return found != m_Constants.end() ? found->second : Handle<EnumConstant>();
}

Handle<EnumConstant> Enum::GetConstantByValue(const Variant& enumValue) const
{
    Handle<EnumConstant> result;
    // Without an installed lookup, or with an empty variant, the result stays an empty handle.
    if (i_ConstantByEnumValue != nullptr && enumValue.GetData() != nullptr)
        i_ConstantByEnumValue(result, enumValue, m_Constants);
    return result;
}

Handle<EnumConstant> Enum::GetConstantByIntegralValue(const Variant& integralValue) const
{
    Handle<EnumConstant> result;
    if (i_ConstantByIntegralValue != nullptr && integralValue.GetData() != nullptr)
        i_ConstantByIntegralValue(result, integralValue, m_Constants);
    return result;
}

Handle<EnumConstant> Enum::GetConstantByIntegralValue(long long value) const
{
    for (const auto& entry : m_Constants)
        if (entry.second->GetNumber() == value)
            return entry.second;
    return {};
}

void Enum::i_Clear()
{
    // Constants hold handles back to this enum, so they drop them while the map still reaches
    // them.
    for (auto& entry : m_Constants)
        entry.second->i_Clear();
    m_Constants.clear();
    m_Order.clear();
    m_IntegralType.Reset();
    m_BitSet = false;
    Primitive::i_Clear();
}

void Enum::i_Handle_EnumConstant_Deleter(void* constant) { New::Destroy(static_cast<EnumConstant*>(constant)); }
} // namespace Vireo
