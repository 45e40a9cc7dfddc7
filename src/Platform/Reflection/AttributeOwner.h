#pragma once
#include "Core/Core_Handle.h"
#include "Reflection/Attribute.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vireo
{
// Anything that carries attributes: types, fields, functions, constants. Each
// owner has one kind bit; an attribute is taken only when its mask holds the bit.
class AttributeOwner
{
public:
    enum OwnerKind : unsigned
    {
        ok_Class = 0x1,
        ok_Enum = 0x2,
        ok_Primitive = 0x4,
        ok_DataField = 0x8,
        ok_Collection = 0x10,
        ok_FixedArray = 0x20,
        ok_Property = 0x40,
        ok_MemberFunction = 0x80,
        ok_Constructor = 0x100,
        ok_Function = 0x200,
        ok_EnumConstant = 0x400,
        ok_Destructor = 0x800,
    };

    explicit AttributeOwner(unsigned ownerKind) : m_OwnerKind(ownerKind) {}
    virtual ~AttributeOwner() = default;
    AttributeOwner(const AttributeOwner&) = delete;
    AttributeOwner& operator=(const AttributeOwner&) = delete;

    unsigned GetOwnerKind() const { return m_OwnerKind; }

    // Attaches a new A built from args; false when this owner's kind is not in
    // A's mask or it carries an A already.
    template <class A, class... Args>
    requires std::is_constructible_v<A, Args&&...>
    bool AddAttribute(Args&&... args);
    // The same for attributes made from a text and a flag, spelt with the flag's
    // type: AddAttribute<FileAttr, bool>(path, true).
    template <class A, class Flag>
    requires std::is_constructible_v<A, const std::string&, Flag>
    bool AddAttribute(const std::string& text, Flag flag)
    {
        return AddAttribute<A, const std::string&, Flag>(text, std::move(flag));
    }

    // The first attribute of class A, or an empty handle.
    template <class A>
    Handle<A> GetAttribute() const
    {
        const std::uint32_t hash = A::i_AttributeHash();
        for (const Handle<Attribute>& attribute : m_Attributes)
            if (attribute->GetTypeHash() == hash)
                return attribute.template StaticCast<A>();
        return {};
    }
    template <class A>
    bool HasAttribute() const
    {
        return GetAttribute<A>().IsValid();
    }

    const std::vector<Handle<Attribute>, New::StlAllocator<Handle<Attribute>>>& GetAttributes() const
    {
        return m_Attributes;
    }

    // Appends an attribute already made; same refusals as AddAttribute.
    bool i_AddAttributeHandle(const Handle<Attribute>& attribute);
    bool i_Accepts(unsigned targetMask) const { return (targetMask & m_OwnerKind) != 0; }
    void i_ClearAttributes() { m_Attributes.clear(); }

    static void i_Handle_Attribute_Deleter(void* attribute);

private:
    bool i_HasAttributeHash(std::uint32_t hash) const;

    unsigned m_OwnerKind;
    std::vector<Handle<Attribute>, New::StlAllocator<Handle<Attribute>>> m_Attributes;
};

template <class A, class... Args>
requires std::is_constructible_v<A, Args&&...>
bool AttributeOwner::AddAttribute(Args&&... args)
{
    if (!i_Accepts(A::k_TargetMask) || (!A::k_AllowMultiple && i_HasAttributeHash(A::i_AttributeHash())))
        return false;
    A* attribute = New::Construct<A>(New::EngineAllocator(), std::forward<Args>(args)...);
    Handle<Attribute> handle(static_cast<Attribute*>(attribute), &i_Handle_Attribute_Deleter);
    m_Attributes.push_back(std::move(handle));
    return true;
}
} // namespace Vireo
