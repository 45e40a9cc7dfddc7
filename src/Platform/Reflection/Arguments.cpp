/*
 * Chooses the storage by the argument's runtime type; whatever a RefVariant refers to must outlive
 * the list.
 */
#include "Reflection/Arguments.h"

namespace Vireo
{
void Arguments::Add(const Variant& argument)
{
    if (const auto* value = dynamic_cast<const ValVariant*>(&argument))
        m_Frames.emplace_back(ValVariant(*value));
    else
        m_Frames.emplace_back(RefVariant(argument));
}
} // namespace Vireo
