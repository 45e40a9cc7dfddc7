#pragma once

#include "Reflection/Attribute.h"

namespace Vireo
{
// Marks an enumeration whose constants name entity tag numbers, so the editor
// can find the tag names in the type registry. Enumerations only.
class EntityTagsAttr : public IAttribute<EntityTagsAttr, 2, true, false>
{
};
}
