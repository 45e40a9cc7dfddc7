#pragma once
#include "Reflection/RefVariant.h"

#include <cstdint>

namespace Vireo
{
// Operations on one kind of container iterator, kept in a cell of its own size.
struct IteratorOps
{
    void* (*Copy)(const void* cell); // a new cell holding a copy
    void (*Free)(void* cell);        // destroys the iterator, frees the cell
    void (*Advance)(void* cell);
    bool (*Equal)(const void* a, const void* b);
    RefVariant (*Dereference)(const void* cell);
    std::uint32_t IteratorHash; // type id of the iterator type
};

// A position in a reflected collection.
class EnumerableIterator
{
public:
    EnumerableIterator() = default;
    EnumerableIterator(const IteratorOps* ops, void* cell) : m_Ops(ops), m_Cell(cell) {}
    EnumerableIterator(const EnumerableIterator& other)
        : m_Ops(other.m_Ops), m_Cell(other.m_Cell ? other.m_Ops->Copy(other.m_Cell) : nullptr)
    {
    }
    EnumerableIterator(EnumerableIterator&& other) noexcept : m_Ops(other.m_Ops), m_Cell(other.m_Cell)
    {
        other.m_Cell = nullptr;
    }
    EnumerableIterator& operator=(EnumerableIterator other) noexcept
    {
        std::swap(m_Ops, other.m_Ops);
        std::swap(m_Cell, other.m_Cell);
        return *this;
    }
    ~EnumerableIterator()
    {
        if (m_Cell != nullptr)
            m_Ops->Free(m_Cell);
    }

    bool IsValid() const { return m_Cell != nullptr; }
    EnumerableIterator& operator++()
    {
        m_Ops->Advance(m_Cell);
        return *this;
    }
    bool operator==(const EnumerableIterator& other) const
    {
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
    const IteratorOps* m_Ops = nullptr;
    void* m_Cell = nullptr;
};
} // namespace Vireo
