/*
 * Keeps objects of one type packed in a vector for fast walking, while callers hold integer
 * handles that survive moves. The handle table maps a handle to the object's current index, or to
 * -1 once removed, and each object carries its own handle so that a move can correct the table.
 */
#pragma once

#include "ZRV_Engine/BaseRenderData.h"

#include <utility>
#include <vector>

namespace ZRV_CORE
{
// One type's dense array and handle table. Removal moves the last object into
// the hole, so pointers last only until the next add or remove.
template <class T>
class RenderableStore : public BaseRenderData
{
public:
    int Add(ZRV_Engine::RenderableType type)
    {
        const unsigned index = unsigned(m_Objects.size());
        // The index is the slot that the push below will fill, so nothing may be added in between.
        const unsigned handle = AddHandleIndex(m_Handles, index);
        T object;
        SetIdentity(object, type, int(handle));
        m_Objects.push_back(std::move(object));
        return int(handle);
    }

    void Remove(int handle)
    {
        if (handle < 0 || unsigned(handle) >= m_Handles.size() || m_Handles[handle] < 0)
            return;
        const unsigned index = unsigned(m_Handles[handle]);
        const unsigned last = unsigned(m_Objects.size() - 1);
        if (index != last)
        {
            m_Objects[index] = std::move(m_Objects[last]);
            // With handles 4, 7 and 9 at slots 0, 1 and 2, Remove(4) moves 9 into slot 0 and sets
            // its entry to 0.
            m_Handles[m_Objects[index].GetHandle()] = int(index);
        }
        m_Objects.pop_back();
        // The entry stays as -1, so other handles keep their places and a second Remove does
        // nothing.
        m_Handles[handle] = -1;
    }

    T* Get(int handle)
    {
        if (handle < 0 || unsigned(handle) >= m_Handles.size() || m_Handles[handle] < 0)
            return nullptr;
        return &m_Objects[m_Handles[handle]];
    }

    // Drops the table too, so handles given out earlier no longer resolve.
    void Clear()
    {
        m_Objects.clear();
        m_Handles.clear();
    }

    std::vector<T>& GetObjects() { return m_Objects; }
    const std::vector<int>& GetHandles() const { return m_Handles; }

private:
    std::vector<T> m_Objects;
    std::vector<int> m_Handles;
};
}
