#pragma once

#include <cstddef>
#include <atomic>

#include "Core/Core_IAllocator.h"

namespace Vireo
{
// Blocks of one size carved in order from large chunks of Core's allocator, so
// components of one size sit side by side and a system walking them reads
// memory in order instead of one scattered line per entity. Entities, handle
// blocks and entity-map nodes come from it too: entering and deleting an
// entity then takes no heap lock. Freed blocks are reused; chunks are kept
// until the process ends.
class ComponentPool final : public New::IAllocator
{
public:
    // The allocator for a component of size bytes: the pool of its size class,
    // or Core's allocator for a component too large to pool.
    static New::IAllocator& For(std::size_t size);

    void* Allocate(unsigned size) override;
    void Free(void* block) override;

private:
    struct FreeBlock
    {
        FreeBlock* Next;
    };

    static constexpr std::size_t k_Granularity = 16;
    static constexpr std::size_t k_Classes = 64;
    static constexpr std::size_t k_ChunkBytes = 64 * 1024;

    explicit ComponentPool(std::size_t blockSize) : i_BlockSize(blockSize) {}
    friend union PoolTable;

    // Held for a few instructions only: a spin costs less than a mutex's calls.
    class Lock
    {
    public:
        explicit Lock(std::atomic_flag& busy) : i_Busy(busy)
        {
            while (i_Busy.test_and_set(std::memory_order_acquire))
            {
            }
        }
        ~Lock() { i_Busy.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic_flag& i_Busy;
    };

    std::atomic_flag i_Busy = ATOMIC_FLAG_INIT;
    std::size_t i_BlockSize;
    FreeBlock* i_Free = nullptr;
    char* i_Cursor = nullptr;
    char* i_ChunkEnd = nullptr;
};
}
