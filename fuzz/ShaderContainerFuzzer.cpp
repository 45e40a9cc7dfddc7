// Each input is decoded as it is, and again with the header's payload size and
// checksum made to fit: the checksum only says a file is whole, so a file
// written to hurt carries a right one, and the fuzzer must reach what lies
// behind it (validation, the constant-buffer pass, the cross-compiler).
#include "ShaderContainer/ShaderContainer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

std::uint32_t Fnv1a(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo::ShaderContainer;
    Decoded decoded;
    std::string error;
    Decode(data, size, decoded, &error);
    if (size < k_HeaderSize)
        return 0;
    std::vector<std::uint8_t> fitted(data, data + size);
    Put(fitted, 24, std::uint32_t(size - k_HeaderSize));
    Put(fitted, 28, Fnv1a(fitted.data() + k_HeaderSize, size - k_HeaderSize));
    Decode(fitted.data(), fitted.size(), decoded, &error);
    return 0;
}
