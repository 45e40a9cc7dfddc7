#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace Vireo
{
// The records of one event queue, named by byte offset from the start.
//
// Offsets are contiguous: each allocation starts where the one before it
// ended. The bytes live in blocks that never move, so a record built in the
// buffer stays where it is (and an address taken from an offset stays valid)
// until Clear. Records may therefore own strings and counted handles: those
// built with Emplace are destroyed by Clear and by the destructor.
class EventBuffer
{
public:
    EventBuffer() = default;
    EventBuffer(EventBuffer&& other) noexcept;
    EventBuffer& operator=(EventBuffer&& other) noexcept;
    EventBuffer(const EventBuffer&) = delete;
    EventBuffer& operator=(const EventBuffer&) = delete;
    ~EventBuffer();

    // Grows the buffer by count zeroed bytes and returns their offset (the size
    // before the call). Throws the engine's bad-allocation error when out of
    // memory or past 4 GiB.
    unsigned allocate(unsigned count);

    // Address of the byte at offset; no bounds check. Null for a buffer that
    // never allocated.
    unsigned char* operator[](unsigned offset) { return i_At(offset); }
    const unsigned char* operator[](unsigned offset) const { return i_At(offset); }

    // Copy-constructs record in the buffer and returns its offset; Clear runs
    // its destructor. Pads first only when the end is not aligned for T (only
    // after raw allocations of odd sizes).
    template <typename T>
    unsigned Emplace(const T& record)
    {
        static_assert(alignof(T) <= k_BlockAlignment, "event records must not need more than 16-byte alignment");
        const unsigned offset = i_Reserve(static_cast<unsigned>(sizeof(T)), static_cast<unsigned>(alignof(T)));
        ::new (static_cast<void*>(i_At(offset))) T(record);
        if constexpr (!std::is_trivially_destructible_v<T>)
            i_Destroyers.push_back({offset, &i_Destroy<T>});
        return offset;
    }

    // Destroys the records built by Emplace, in the order they were built, and
    // sets the size to zero; the storage is kept for the next frame.
    void Clear();

    // Destroys the records built by Emplace whose type's code lies in the shared
    // library loaded at moduleBase (before it is unloaded) and returns their
    // offsets, ascending. Their bytes stay; readers must no longer be given them.
    std::vector<unsigned> DestroyModuleRecords(const void* moduleBase);

    // Bytes in use.
    unsigned GetSize() const { return i_Size; }
    // Bytes the buffer can hold before it takes more memory.
    unsigned GetCapacity() const;

private:
    static constexpr unsigned k_BlockAlignment = 16;
    static constexpr unsigned k_FirstBlockSize = 4096;

    // A block holds the offsets [Start, Start + Capacity); only the part below
    // the start of the next block is used.
    struct Block
    {
        unsigned char* Data;
        unsigned Start;
        unsigned Capacity;
    };
    struct Destroyer
    {
        unsigned Offset;
        void (*Destroy)(void* record);
    };

    template <typename T>
    static void i_Destroy(void* record)
    {
        static_cast<T*>(record)->~T();
    }

    // Reserves count zeroed bytes whose address is a multiple of alignment.
    unsigned i_Reserve(unsigned count, unsigned alignment);
    unsigned char* i_At(unsigned offset) const;
    void i_AddBlock(unsigned capacity);
    void i_FreeBlocks() noexcept;
    void i_DestroyRecords() noexcept;

    std::vector<Block> i_Blocks;
    std::vector<Destroyer> i_Destroyers;
    unsigned i_Size = 0;
};
}
