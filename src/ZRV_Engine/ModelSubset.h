#pragma once

#include <cstdint>

namespace ZRV_CORE
{
// The vertex range drawn with the material of the same index (12 bytes in files).
struct ModelSubset
{
    int32_t SubsetId = -1;
    uint32_t VertexStart = 0;
    uint32_t VertexCount = 0;
};
static_assert(sizeof(ModelSubset) == 12);
}
