/*
 * Stores removed blocks in a hash set fronted by a bit filter; i_Insert fills both and Contains
 * reads them. Each counted removal needs one i_Record call, or Covers no longer matches the global
 * count.
 */
#include "Core/Core_RemovedEntities.h"

#include <algorithm>
#include <iterator>

namespace Vireo
{
std::vector<const void*> RemovedEntities::i_Slots;
std::uint64_t RemovedEntities::i_Count = 0;
std::size_t RemovedEntities::i_Used = 0;
std::uint64_t RemovedEntities::i_Start = 0;
std::uint64_t RemovedEntities::i_Filter[(std::size_t(1) << k_FilterBits) / 64] = {};

void RemovedEntities::i_Record(const void* block)
{
    // Tested before inserting: with 64 slots, the 33rd block gives 66 > 64 and the table doubles
    // to 128. An empty table starts at 64.
    if (2 * (i_Used + 1) > i_Slots.size())
    {
        std::vector<const void*> old(std::max<std::size_t>(64, 2 * i_Slots.size()), nullptr);
        old.swap(i_Slots);
        i_Used = 0;
        for (const void* kept : old)
        {
            if (kept != nullptr)
                i_Insert(kept);
        }
    }
    i_Insert(block);
    ++i_Count;
}

void RemovedEntities::i_Insert(const void* block)
{
    const std::uint64_t hash = i_Hash(block);
    const std::size_t bit = static_cast<std::size_t>(hash >> (64 - k_FilterBits));
    i_Filter[bit / 64] |= std::uint64_t(1) << (bit % 64);
    const std::size_t mask = i_Slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash >> 16) & mask;
    // Ends because at least half the slots stay empty.
    while (i_Slots[slot] != nullptr)
    {
        if (i_Slots[slot] == block)
            return;
        slot = (slot + 1) & mask;
    }
    i_Slots[slot] = block;
    ++i_Used;
}

void RemovedEntities::i_Clear()
{
    // With no slot used, both tables are already blank.
    if (i_Used != 0)
    {
        std::fill(i_Slots.begin(), i_Slots.end(), nullptr);
        std::fill(std::begin(i_Filter), std::end(i_Filter), 0);
    }
    i_Used = 0;
    i_Count = 0;
    i_Start = CoreObject::GetRemovalCount();
}
}
