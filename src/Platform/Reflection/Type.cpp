#include "Reflection/Type.h"

#include "Reflection/Field.h"

namespace Vireo
{
Type::Type(std::uint32_t typeHash, const std::string& name, unsigned category, unsigned ownerKind)
    : AttributeOwner(ownerKind), m_TypeHash(typeHash), m_Name(name), m_Category(category)
{
}

Type::~Type() = default;

bool Type::i_AddField(const Handle<Field>& field)
{
    if (!field.IsValid())
        return false;
    m_Fields.push_back(field);
    return true;
}

void Type::i_Clear()
{
    i_ClearAttributes();
    // Fields hold their declaring type: cleared first, they let go of this type.
    for (Handle<Field>& field : m_Fields)
        if (field.IsValid())
            field->i_Clear();
    m_Fields.clear();
}
} // namespace Vireo
