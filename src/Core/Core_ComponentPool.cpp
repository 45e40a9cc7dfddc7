/*
 * Hands out blocks of fixed sizes and takes them back for reuse. For picks the pool of the right
 * size class from one static table, or Core's allocator for large sizes. Allocate prefers a freed
 * block, then the rest of the current chunk, then a new chunk; both it and Free hold the pool's
 * spin lock while they touch that state.
 */
#include "Core/Core_ComponentPool.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <utility>

#include "Core/Core_Core.h"

namespace Vireo
{
// Never destroyed: components still alive when static objects go (held by
// another library's statics) are freed into it later.
union PoolTable
{
    ComponentPool Pools[ComponentPool::k_Classes];

    PoolTable() : PoolTable(std::make_index_sequence<ComponentPool::k_Classes>()) {}
    template <std::size_t... I>
    explicit PoolTable(std::index_sequence<I...>) : Pools{ComponentPool((I + 1) * ComponentPool::k_Granularity)...}
    {
    }
    ~PoolTable() {}
};

New::IAllocator& ComponentPool::For(std::size_t size)
{
    // The routed-block header is part of each block.
    const std::size_t block = size + sizeof(New::Detail::BlockHeader);
    // Rounds up: a block of 40 bytes gives (40 + 15) / 16 = 3, the pool of 48-byte blocks at index
    // 2.
    const std::size_t sizeClass = (block + k_Granularity - 1) / k_Granularity;
    if (sizeClass > k_Classes)
        return Core::GetAllocator();
    static PoolTable table;
    return table.Pools[sizeClass - 1];
}

void* ComponentPool::Allocate(unsigned size)
{
    assert(size <= i_BlockSize);
    (void)size;
    const Lock lock(i_Busy);
    if (i_Free != nullptr)
    {
        FreeBlock* block = i_Free;
        i_Free = block->Next;
        return block;
    }
    if (i_Cursor == nullptr || static_cast<std::size_t>(i_ChunkEnd - i_Cursor) < i_BlockSize)
    {
        const std::size_t bytes = std::max(k_ChunkBytes / i_BlockSize, std::size_t(16)) * i_BlockSize;
        auto* chunk = static_cast<char*>(Core::GetAllocator().Allocate(static_cast<unsigned>(bytes)));
        if (chunk == nullptr)
            return nullptr;
        i_Cursor = chunk;
        i_ChunkEnd = chunk + bytes;
    }
    void* block = i_Cursor;
    i_Cursor += i_BlockSize;
    return block;
}

void ComponentPool::Free(void* block)
{
    if (block == nullptr)
        return;
    const Lock lock(i_Busy);
    auto* freed = static_cast<FreeBlock*>(block);
    // The link overwrites the block's own first bytes, so a free block needs no extra memory.
    freed->Next = i_Free;
    i_Free = freed;
}
}
