#pragma once
#include "Core/Core_TypeInfoHash.h"

#include <cstdint>

namespace Vireo
{
// Base of every attribute: identified by its class's type id; accepted only by
// owners whose kind bit is in its target mask.
class Attribute
{
public:
    Attribute(std::uint32_t typeHash, unsigned targetMask, bool inherited, bool allowMultiple)
        : m_TypeHash(typeHash), m_TargetMask(targetMask), m_Inherited(inherited), m_AllowMultiple(allowMultiple)
    {
    }
    virtual ~Attribute() = default;

    std::uint32_t GetTypeHash() const { return m_TypeHash; }
    unsigned GetTargetMask() const { return m_TargetMask; }
    // Whether the attribute of a class also describes its derived classes.
    bool IsInherited() const { return m_Inherited; }
    // Whether one owner may carry more than one of this attribute.
    bool AllowsMultiple() const { return m_AllowMultiple; }

private:
    std::uint32_t m_TypeHash;
    unsigned m_TargetMask;
    bool m_Inherited;
    bool m_AllowMultiple;
};

// The base every attribute class A derives from, with its target mask and flags.
template <class A, unsigned TargetMask, bool Inherited, bool AllowMultiple>
class IAttribute : public Attribute
{
public:
    static constexpr unsigned k_TargetMask = TargetMask;
    static constexpr bool k_AllowMultiple = AllowMultiple;
    IAttribute() : Attribute(i_AttributeHash(), TargetMask, Inherited, AllowMultiple) {}
    // The type id an attribute of this family is stored and found under.
    static std::uint32_t i_AttributeHash() { return TypeInfoHash<A>(); }
};
} // namespace Vireo
