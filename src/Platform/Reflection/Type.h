#pragma once
#include "Reflection/AttributeOwner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo
{
class Field;

// A registered type: its id (the hash of its compiler name), its registered
// name, its category and its fields (constructors, destructor, members, constants).
class Type : public AttributeOwner
{
public:
    enum Category : unsigned
    {
        tc_Primitive = 0,
        tc_Class = 1,
        tc_Enum = 2,
    };

    Type(std::uint32_t typeHash, const std::string& name, unsigned category, unsigned ownerKind);
    ~Type() override;

    const std::string& GetName() const { return m_Name; }
    std::uint32_t GetTypeHash() const { return m_TypeHash; }
    unsigned GetTypeCategory() const { return m_Category; }
    bool IsEqualTo(const Type& other) const { return m_TypeHash == other.m_TypeHash; }

    const std::vector<Handle<Field>, New::StlAllocator<Handle<Field>>>& GetFields() const { return m_Fields; }
    bool i_AddField(const Handle<Field>& field);

    // The shared library that created the type (its base address).
    const void* i_GetModule() const { return m_Module; }
    void i_SetModule(const void* module) { m_Module = module; }

    // Drops everything the type holds (fields, attributes, links to other types),
    // breaking the reference cycles between records before they are destroyed.
    virtual void i_Clear();

private:
    std::uint32_t m_TypeHash;
    std::string m_Name;
    unsigned m_Category;
    const void* m_Module = nullptr;
    std::vector<Handle<Field>, New::StlAllocator<Handle<Field>>> m_Fields;
};
} // namespace Vireo
