#pragma once

#include <cstdint>

namespace ZRV_Engine
{
// One clip command of the interface, read from the caller's array.
struct ZRV_CLIPCMD
{
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;
    std::uint32_t VertexCount;
};
static_assert(sizeof(ZRV_CLIPCMD) == 20);
}
