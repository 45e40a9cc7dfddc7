#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Core_CoreObject.h"

namespace Vireo
{
// The entities their spaces marked removed since the end of the last removal
// hand-over, by handle block. A tuple walk after a deletion asks it instead of
// reading every entity's block and id, which are scattered in memory. The
// blocks cannot be reused meanwhile: the space's deletion queue holds a handle
// to each until it is flushed, after the record is emptied.
class RemovedEntities
{
public:
    // True when every removal counted since `since` is a recorded entity, so
    // that Contains alone tells which entities checked alive then are gone.
    static bool Covers(std::uint64_t since)
    {
        return since >= i_Start && CoreObject::GetRemovalCount() - i_Start == i_Count;
    }

    // True when the entity with that handle block was recorded.
    static bool Contains(const void* block)
    {
        if (i_Count == 0)
            return false;
        // Most entities asked about are alive: one bit of a small filter answers for them.
        const std::uint64_t hash = i_Hash(block);
        const std::size_t bit = static_cast<std::size_t>(hash >> (64 - k_FilterBits));
        if (((i_Filter[bit / 64] >> (bit % 64)) & 1u) == 0)
            return false;
        const std::size_t mask = i_Slots.size() - 1;
        for (std::size_t slot = static_cast<std::size_t>(hash >> 16) & mask;; slot = (slot + 1) & mask)
        {
            if (i_Slots[slot] == block)
                return true;
            if (i_Slots[slot] == nullptr)
                return false;
        }
    }

    // Records an entity just marked removed (its removal counted once).
    static void i_Record(const void* block);
    // Forgets every record; counting starts again from the current removal count.
    static void i_Clear();

private:
    static std::uint64_t i_Hash(const void* block)
    {
        return (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block)) >> 4) * 0x9E3779B97F4A7C15ull;
    }
    static void i_Insert(const void* block);

    static constexpr unsigned k_FilterBits = 16;
    // One bit per hash value of a recorded block: 8 KiB, kept in the nearest cache.
    static std::uint64_t i_Filter[(std::size_t(1) << k_FilterBits) / 64];

    // Open addressing, a power of two in size, at most half full.
    static std::vector<const void*> i_Slots;
    // Records since the last clear (a block recorded twice counts twice, as its removals do).
    static std::uint64_t i_Count;
    static std::size_t i_Used;
    // The removal count at the last clear.
    static std::uint64_t i_Start;
};
}
