/*
 * Wraps a container iterator of unknown type as a copyable value. The iterator sits in a raw cell,
 * and a table of function pointers for its type does all the work on it. A null m_Cell marks an
 * empty position; incrementing or dereferencing needs a valid one.
 */
#pragma once
#include "Core/Core_IAllocator.h"
#include "Reflection/RefVariant.h"

#include <cstddef>
#include <cstdint>

namespace Vireo
{
// Operations on one kind of container iterator.
struct IteratorOps
{
    std::size_t Size;
    std::size_t Align;
    void (*CopyConstruct)(void* target, const void* source);
    void (*Destroy)(void* cell);
    void (*Advance)(void* cell);
    bool (*Equal)(const void* a, const void* b);
    RefVariant (*Dereference)(const void* cell);
    // Compared before Equal is called, because the void pointers no longer tell which iterator
    // type they refer to.
    std::uint32_t IteratorHash; // type id of the iterator type
};

// A position in a reflected collection. The container's iterator lives in a
// cell of its own size: inside this object when it fits, on the engine heap
// otherwise; its destructor runs when the position goes.
class EnumerableIterator
{
public:
    EnumerableIterator() = default;
    // A position holding a copy of the native iterator at source.
    EnumerableIterator(const IteratorOps* ops, const void* source) { i_CopyFrom(ops, source); }
    EnumerableIterator(const EnumerableIterator& other)
    {
        if (other.m_Cell != nullptr)
            i_CopyFrom(other.m_Ops, other.m_Cell);
    }
    EnumerableIterator(EnumerableIterator&& other) noexcept
    {
        // A heap cell changes hands by pointer, and clearing the source's pointer keeps its
        // destructor from freeing the cell.
        if (other.m_Cell != nullptr && other.m_Cell != other.m_Inline)
        {
            m_Ops = other.m_Ops;
            m_Cell = other.m_Cell;
            other.m_Cell = nullptr;
        }
        else if (other.m_Cell != nullptr)
        {
            // An inline cell is part of the source object and cannot be handed over, so it is
            // copied; the source stays valid and destroys its own iterator.
            i_CopyFrom(other.m_Ops, other.m_Cell);
        }
    }
    EnumerableIterator& operator=(const EnumerableIterator& other)
    {
        if (this != &other)
        {
            // Copying comes before the reset, so an exception from this copy leaves the old
            // position intact.
            EnumerableIterator copy(other);
            i_Reset();
            *this = std::move(copy);
        }
        return *this;
    }
    EnumerableIterator& operator=(EnumerableIterator&& other) noexcept
    {
        // Resetting first on self-move would destroy the iterator about to be taken.
        if (this == &other)
            return *this;
        i_Reset();
        if (other.m_Cell != nullptr && other.m_Cell != other.m_Inline)
        {
            m_Ops = other.m_Ops;
            m_Cell = other.m_Cell;
            other.m_Cell = nullptr;
        }
        else if (other.m_Cell != nullptr)
        {
            i_CopyFrom(other.m_Ops, other.m_Cell);
        }
        return *this;
    }
    ~EnumerableIterator() { i_Reset(); }

    bool IsValid() const { return m_Cell != nullptr; }
    EnumerableIterator& operator++()
    {
        m_Ops->Advance(m_Cell);
        return *this;
    }
    bool operator==(const EnumerableIterator& other) const
    {
        // Two empty positions are equal, an empty and a filled one are not.
        if (m_Cell == nullptr || other.m_Cell == nullptr)
            return m_Cell == other.m_Cell;
        return m_Ops->IteratorHash == other.m_Ops->IteratorHash && m_Ops->Equal(m_Cell, other.m_Cell);
    }
    // A reference variant of the element at this position.
    RefVariant operator*() const { return m_Ops->Dereference(m_Cell); }
    RefVariant GetElement() const { return **this; }

    const IteratorOps* i_GetOps() const { return m_Ops; }
    void* i_GetCell() const { return m_Cell; }

private:
    static constexpr std::size_t k_InlineSize = 32;

    void i_CopyFrom(const IteratorOps* ops, const void* source)
    {
        // An 8-byte pointer iterator stays inline; one of 40 bytes exceeds the 32 available and
        // goes to the heap.
        void* cell = ops->Size <= k_InlineSize && ops->Align <= 16 ? static_cast<void*>(m_Inline)
                                                                   : New::Allocate(New::EngineAllocator(), ops->Size);
        try
        {
            ops->CopyConstruct(cell, source);
        }
        catch (...)
        {
            // No iterator exists in the cell yet, so its memory is released without a Destroy
            // call.
            if (cell != m_Inline)
                New::Free(cell);
            throw;
        }
        // Set only after the copy succeeded; a failed one leaves m_Cell null and nothing to
        // destroy.
        m_Ops = ops;
        m_Cell = cell;
    }
    void i_Reset() noexcept
    {
        if (m_Cell == nullptr)
            return;
        m_Ops->Destroy(m_Cell);
        if (m_Cell != m_Inline)
            New::Free(m_Cell);
        // m_Ops keeps its old value, so emptiness must be judged by m_Cell.
        m_Cell = nullptr;
    }

    const IteratorOps* m_Ops = nullptr;
    void* m_Cell = nullptr;
    alignas(16) unsigned char m_Inline[k_InlineSize];
};
} // namespace Vireo
