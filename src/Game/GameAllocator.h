#pragma once

#include "Core/Core_IAllocator.h"

#include <utility>

namespace Vireo
{
// The allocator the host handed over through GameSetAllocator; every engine
// object the module makes comes from it. Null until the hand-over.
extern New::IAllocator* GameAllocator;

// The hand-over allocator (the malloc default before it).
New::IAllocator& GetGameAllocator();

// A T built in memory from the module allocator; throws "bad allocation".
template <class T, class... Args>
T* GameNew(Args&&... args)
{
    return New::Construct<T>(GetGameAllocator(), std::forward<Args>(args)...);
}

template <class T>
void GameDelete(T* object)
{
    New::Destroy(object);
}
}
