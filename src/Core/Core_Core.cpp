#include "Core/Core_Core.h"

#include "Core/Core_AllocatorSlot.h"

namespace Vireo
{
namespace
{
constinit New::AllocatorSlot g_CoreAllocator;
}

void Core::SetAllocator(New::IAllocator *allocator) { g_CoreAllocator.Set(allocator); }

New::IAllocator &Core::GetAllocator() { return g_CoreAllocator.Get(); }
} // namespace Vireo
