#pragma once
#include "Reflection/Attribute.h"

namespace Vireo
{
// On a system class: the system runs with the render updates, after the groups.
class RenderUpdateAttr : public IAttribute<RenderUpdateAttr, 1, true, false>
{
};
} // namespace Vireo
