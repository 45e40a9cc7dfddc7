/*
 * Stores event records in a chain of memory blocks addressed by one running byte offset. i_Reserve
 * hands out zeroed space from the last block or adds a larger one, i_At turns an offset back into
 * an address, and a list of destroyers remembers which records need their destructor run. Records
 * must be destroyed while their blocks still exist, because the destroyers find them through i_At.
 * Clear starts the offsets again from zero and keeps the storage in a single block.
 */
#include "Core/Core_EventBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "Core/Core_Core.h"
#include "Core/Core_IAllocator.h"
#include "Reflection/Reflection.h"

namespace Vireo
{

EventBuffer::EventBuffer(EventBuffer&& other) noexcept
    : i_Blocks(std::move(other.i_Blocks)), i_Destroyers(std::move(other.i_Destroyers)), i_Size(other.i_Size)
{
    other.i_Blocks.clear();
    other.i_Destroyers.clear();
    // The size is a plain number that moving leaves unchanged; without the reset, the emptied
    // source would hand out offsets starting at its old size.
    other.i_Size = 0;
}

EventBuffer& EventBuffer::operator=(EventBuffer&& other) noexcept
{
    if (this != &other)
    {
        // Records go before blocks: their destructors run on memory that i_FreeBlocks gives back.
        i_DestroyRecords();
        i_FreeBlocks();
        i_Blocks = std::move(other.i_Blocks);
        i_Destroyers = std::move(other.i_Destroyers);
        i_Size = other.i_Size;
        other.i_Blocks.clear();
        other.i_Destroyers.clear();
        other.i_Size = 0;
    }
    return *this;
}

EventBuffer::~EventBuffer()
{
    i_DestroyRecords();
    i_FreeBlocks();
}

unsigned EventBuffer::allocate(unsigned count)
{
    if (count == 0)
        return i_Size;
    return i_Reserve(count, 1);
}

unsigned EventBuffer::i_Reserve(unsigned count, unsigned alignment)
{
    if (count > std::numeric_limits<unsigned>::max() - i_Size - (alignment - 1))
        throw New::BadAlloc();

    unsigned padding = 0;
    bool fits = false;
    if (!i_Blocks.empty())
    {
        const Block& block = i_Blocks.back();
        const unsigned used = i_Size - block.Start;
        const auto address = reinterpret_cast<std::uintptr_t>(block.Data + used);
        // The outer remainder turns a full step into zero. With alignment 4, an address ending 6
        // past a multiple of 16 gives (4 - 2) % 4 = 2, while an aligned one gives (4 - 0) % 4 = 0.
        padding = static_cast<unsigned>((alignment - address % alignment) % alignment);
        fits = std::uint64_t(used) + padding + count <= block.Capacity;
    }
    if (!fits)
    {
        // A new block begins at the current size, so offsets stay contiguous;
        // the unused tail of the old block is simply never addressed.
        const unsigned previous = i_Blocks.empty() ? 0 : i_Blocks.back().Capacity;
        // Capacity doubles from block to block unless one request needs more: after a 4096-byte
        // block, a request for 10000 bytes gets a block of 10000, not 8192.
        const std::uint64_t grown = std::max<std::uint64_t>(k_FirstBlockSize, std::uint64_t(previous) * 2);
        i_AddBlock(static_cast<unsigned>(std::min<std::uint64_t>(std::max<std::uint64_t>(grown, count),
                                                                 std::numeric_limits<unsigned>::max())));
        // The padding was measured against the old block's end; the new block starts aligned, so
        // the record sits at its first byte.
        padding = 0;
    }

    Block& block = i_Blocks.back();
    unsigned char* bytes = block.Data + (i_Size - block.Start);
    // Storage reused after Clear still holds the bytes of earlier records, so zeroing happens here
    // and not when a block is made.
    std::memset(bytes, 0, padding + count);
    const unsigned offset = i_Size + padding;
    i_Size = offset + count;
    return offset;
}

unsigned char* EventBuffer::i_At(unsigned offset) const
{
    if (i_Blocks.empty())
        return nullptr;
    const Block& last = i_Blocks.back();
    if (offset >= last.Start)
        return last.Data + (offset - last.Start);
    // The block that holds offset is the last one starting at or before it.
    auto after = std::upper_bound(i_Blocks.begin(), i_Blocks.end(), offset,
                                  [](unsigned value, const Block& block) { return value < block.Start; });
    const Block& block = *(after - 1);
    return block.Data + (offset - block.Start);
}

void EventBuffer::i_AddBlock(unsigned capacity)
{
    // A block that holds nothing yet is replaced rather than kept.
    if (!i_Blocks.empty() && i_Blocks.back().Start == i_Size)
    {
        New::Free(i_Blocks.back().Data);
        i_Blocks.pop_back();
    }
    // Making room first means push_back cannot throw once the block is allocated, which would leak
    // it.
    i_Blocks.reserve(i_Blocks.size() + 1);
    // Engine blocks are 16-byte aligned.
    void* data = New::Allocate(Core::GetAllocator(), capacity);
    i_Blocks.push_back({static_cast<unsigned char*>(data), i_Size, capacity});
}

void EventBuffer::Clear()
{
    i_DestroyRecords();
    // Must precede i_AddBlock, which takes the new block's Start from i_Size.
    i_Size = 0;
    if (i_Blocks.size() > 1)
    {
        // Fold the blocks into one as large as all of them, so a frame that
        // sends no more than this one allocates nothing.
        std::uint64_t total = 0;
        for (const Block& block : i_Blocks)
            total += block.Capacity;
        i_FreeBlocks();
        i_AddBlock(static_cast<unsigned>(std::min<std::uint64_t>(total, std::numeric_limits<unsigned>::max())));
    }
    else if (!i_Blocks.empty())
    {
        i_Blocks.back().Start = 0;
    }
}

std::vector<unsigned> EventBuffer::DestroyModuleRecords(const void* moduleBase)
{
    std::vector<unsigned> destroyed;
    // Entries that stay are moved down over the removed ones, keeping their order. Since offsets
    // grow with each Emplace, the returned list comes out ascending without a sort.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < i_Destroyers.size(); ++i)
    {
        const Destroyer destroyer = i_Destroyers[i];
        if (Reflection::i_ModuleOf(reinterpret_cast<const void*>(destroyer.Destroy)) == moduleBase)
        {
            destroyer.Destroy(i_At(destroyer.Offset));
            destroyed.push_back(destroyer.Offset);
        }
        else
        {
            i_Destroyers[kept++] = destroyer;
        }
    }
    i_Destroyers.resize(kept);
    return destroyed;
}

unsigned EventBuffer::GetCapacity() const
{
    if (i_Blocks.empty())
        return 0;
    const Block& last = i_Blocks.back();
    // Unused tails of earlier blocks do not count: a 4096-byte block left at offset 4000, followed
    // by one of 8192, gives 12192.
    return last.Start + last.Capacity;
}

void EventBuffer::i_FreeBlocks() noexcept
{
    for (const Block& block : i_Blocks)
        New::Free(block.Data);
    i_Blocks.clear();
}

void EventBuffer::i_DestroyRecords() noexcept
{
    // By index: the list stays sound even if a destructor were to send again.
    for (std::size_t i = 0; i < i_Destroyers.size(); ++i)
    {
        const Destroyer destroyer = i_Destroyers[i];
        destroyer.Destroy(i_At(destroyer.Offset));
    }
    i_Destroyers.clear();
}
}
