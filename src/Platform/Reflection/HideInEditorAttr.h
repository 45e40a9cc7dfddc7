#pragma once
#include "Reflection/Attribute.h"

namespace Vireo
{
// On a property or collection: the editor does not show it (it is still saved,
// loaded and reachable by name).
class HideInEditorAttr : public IAttribute<HideInEditorAttr, 0x78, true, false>
{
};
} // namespace Vireo
