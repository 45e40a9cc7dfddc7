#include "Core/Core_CoreObject.h"

namespace Vireo
{
// Defined in this order so the invalid id is built first.
const UniqueId k_ObjectInvalid(0xFF);
const UniqueId k_ObjectRemoved(0xFE);

std::uint64_t CoreObject::i_RemovalCount = 0;
}
