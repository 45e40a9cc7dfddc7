#pragma once
#include "Reflection/Attribute.h"

namespace Vireo
{
// On a system class: the system keeps running while the scene is paused.
class UpdateWhilePausedAttr : public IAttribute<UpdateWhilePausedAttr, 1, true, false>
{
};
} // namespace Vireo
