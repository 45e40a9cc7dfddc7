/*
 * Allocates entries in a table that maps handles to dense indices.
 */
#include "ZRV_Engine/BaseRenderData.h"

namespace ZRV_CORE
{
unsigned BaseRenderData::AddHandleIndex(std::vector<int>& handles, unsigned denseIndex)
{
    for (unsigned h = 0; h < handles.size(); ++h)
        if (handles[h] == -1)
        {
            // Given dense index 9, {4, -1, 7} becomes {4, 9, 7} and the handle is 1.
            handles[h] = int(denseIndex);
            return h;
        }
    handles.push_back(int(denseIndex));
    return unsigned(handles.size() - 1);
}
}
