/*
 * Holds the module's allocator pointer and falls back to the default allocator while it is null.
 */
#include "Game/GameAllocator.h"

#include "Core/Core_Mallocator.h"

namespace Vireo
{
New::IAllocator* GameAllocator = nullptr;

New::IAllocator& GetGameAllocator()
{
    return GameAllocator ? *GameAllocator : New::DefaultAllocator();
}
}
