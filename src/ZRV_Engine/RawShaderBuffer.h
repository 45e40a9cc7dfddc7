#pragma once

#include <cstdint>
#include <vector>

namespace ZRV_CORE
{
// The bytes of one compiled shader file.
struct RawShaderBuffer
{
    std::uint32_t Size = 0;
    std::vector<unsigned char> Bytes;
};
}
