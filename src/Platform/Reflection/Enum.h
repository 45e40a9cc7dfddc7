#pragma once
#include "Reflection/Primitive.h"

#include <map>

namespace Vireo
{
class EnumConstant;
class Variant;

// A registered enum: an integral type and its named constants, kept by name.
class Enum : public Primitive
{
public:
    using ConstantMap = std::map<std::string, Handle<EnumConstant>, std::less<>,
                                 New::StlAllocator<std::pair<const std::string, Handle<EnumConstant>>>>;
    // Finds the constant for a value and fills result (empty when none matches).
    using ConstantLookup = Handle<EnumConstant>& (*)(Handle<EnumConstant>& result, const Variant& value,
                                                     const ConstantMap& constants);

    Enum(std::uint32_t typeHash, const std::string& name);
    ~Enum() override;

    const Handle<Primitive>& GetIntegralType() const { return m_IntegralType; }
    // Sets the integral type when there is none yet.
    bool i_SetIntegralType(const Handle<Primitive>& integralType);
    template <class I>
    bool i_SetIntegralType();
    // The two lookups an enum registration installs with its integral type.
    void i_SetLookups(ConstantLookup byEnumValue, ConstantLookup byIntegralValue);
    ConstantLookup i_ConstantByEnumValue = nullptr;
    ConstantLookup i_ConstantByIntegralValue = nullptr;

    // Adds a constant; false when a constant of that name exists.
    bool i_AddConstant(const Handle<EnumConstant>& constant);
    // Registers a constant of value under name; false when the name is taken.
    template <class E>
    bool AddConstant(const std::string& name, E value);

    // Constants ordered by name (byte-wise).
    const ConstantMap& GetConstants() const { return m_Constants; }
    // Constants in registration order.
    const std::vector<Handle<EnumConstant>, New::StlAllocator<Handle<EnumConstant>>>& GetConstantsInOrder() const
    {
        return m_Order;
    }

    // True for an enum whose constants are bits that combine (window options):
    // readers take any union of its constants, other enums exactly a constant.
    bool IsBitSet() const { return m_BitSet; }
    void i_SetBitSet(bool bitSet) { m_BitSet = bitSet; }

    Handle<EnumConstant> GetConstantByName(const std::string& name) const;
    // The constant whose value equals a variant of this enum; empty when none does.
    Handle<EnumConstant> GetConstantByValue(const Variant& enumValue) const;
    // The constant whose integral value equals a variant of the integral type.
    Handle<EnumConstant> GetConstantByIntegralValue(const Variant& integralValue) const;
    // The same for a plain number; the first match in name order.
    Handle<EnumConstant> GetConstantByIntegralValue(long long value) const;

    void i_Clear() override;

    static void i_Handle_EnumConstant_Deleter(void* constant);

private:
    Handle<Primitive> m_IntegralType;
    bool m_BitSet = false;
    ConstantMap m_Constants;
    std::vector<Handle<EnumConstant>, New::StlAllocator<Handle<EnumConstant>>> m_Order;
};
} // namespace Vireo
