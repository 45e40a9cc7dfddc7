#pragma once
#include "Core/Core_Mallocator.h"

#include <atomic>

namespace New
{
// One deliverable's allocator pointer: null at load (the malloc default is
// used meanwhile), set once by the host's hand-over. Safe to read from any thread.
class AllocatorSlot
{
public:
    constexpr AllocatorSlot() = default;

    void Set(IAllocator* allocator) { m_Allocator.store(allocator, std::memory_order_release); }
    bool IsSet() const { return m_Allocator.load(std::memory_order_acquire) != nullptr; }
    IAllocator& Get() const
    {
        IAllocator* allocator = m_Allocator.load(std::memory_order_acquire);
        return allocator != nullptr ? *allocator : DefaultAllocator();
    }

private:
    std::atomic<IAllocator*> m_Allocator{nullptr};
};
} // namespace New
