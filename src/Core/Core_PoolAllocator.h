#pragma once

#include <cstddef>

#include "Core/Core_ComponentPool.h"
#include "Core/Core_Core.h"
#include "Core/Core_IAllocator.h"

namespace Vireo
{
// Standard-container allocator for node containers (the entity map): single
// nodes come from the pool of their size, so entering and deleting entities
// reaches no heap lock; arrays (bucket tables) come from Core's allocator.
// Stateless: every block knows its allocator through its header.
template <class T>
class PoolAllocator
{
public:
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > (0xFFFFFFFFu - 16) / sizeof(T))
            throw New::BadAlloc();
        New::IAllocator& source = count == 1 ? ComponentPool::For(sizeof(T)) : Core::GetAllocator();
        return static_cast<T*>(New::Allocate(source, count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t) noexcept { New::Free(memory); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
};
}
