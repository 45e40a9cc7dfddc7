/*
 * Owns heap-allocated materials: copying duplicates them, moving swaps the pointers, and the
 * destructor deletes what is left.
 */
#pragma once

#include "ZRV_Engine/Material3D.h"

#include <vector>

namespace ZRV_Engine
{
// Owned copies of a model's per-subset materials; copying the list copies them.
class Material3DList
{
public:
    Material3DList() = default;
    Material3DList(const Material3DList& other) { Assign(other.m_Items); }
    Material3DList(Material3DList&& other) noexcept { m_Items.swap(other.m_Items); }
    Material3DList& operator=(const Material3DList& other)
    {
        // Assign clears this list first, so without the test a self-assignment would delete its
        // own source.
        if (this != &other)
            Assign(other.m_Items);
        return *this;
    }
    Material3DList& operator=(Material3DList&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            m_Items.swap(other.m_Items);
        }
        return *this;
    }
    ~Material3DList() { Clear(); }

    // The pointers stay owned by the list; one added here must come from new, because Clear
    // deletes it.
    std::vector<Material3D*>& Items() { return m_Items; }
    const std::vector<Material3D*>& Items() const { return m_Items; }
    void Assign(const std::vector<Material3D*>& source);
    void Assign(const std::vector<Material3D>& source);
    void Clear();

private:
    std::vector<Material3D*> m_Items;
};
}
