/*
 * Attaches ready-made attributes to an owner, subject to its kind bit and the rule on repeats.
 */
#include "Reflection/AttributeOwner.h"

namespace Vireo
{
bool AttributeOwner::i_HasAttributeHash(std::uint32_t hash) const
{
    for (const Handle<Attribute>& attribute : m_Attributes)
        if (attribute->GetTypeHash() == hash)
            return true;
    return false;
}

bool AttributeOwner::i_AddAttributeHandle(const Handle<Attribute>& attribute)
{
    if (!attribute.IsValid() || !i_Accepts(attribute->GetTargetMask()))
        return false;
    // Repeats are judged by type id alone, so a second attribute with different contents is
    // refused too.
    if (!attribute->AllowsMultiple() && i_HasAttributeHash(attribute->GetTypeHash()))
        return false;
    m_Attributes.push_back(attribute);
    return true;
}

void AttributeOwner::i_Handle_Attribute_Deleter(void* attribute) { New::Destroy(static_cast<Attribute*>(attribute)); }
} // namespace Vireo
