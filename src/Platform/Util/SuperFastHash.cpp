#include "Util/SuperFastHash.h"

#include <cstdint>
#include <cstring>

namespace Vireo
{
namespace
{
constexpr std::uint32_t k_Prime1 = 0x9E3779B1u;
constexpr std::uint32_t k_Prime2 = 0x85EBCA77u;
constexpr std::uint32_t k_Prime3 = 0xC2B2AE3Du;

std::uint32_t RotateLeft(std::uint32_t v, int r)
{
    return (v << r) | (v >> (32 - r));
}

std::uint32_t Load32(const char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}

unsigned SuperFastHash(const char* data, unsigned length)
{
    // Word-at-a-time multiply-rotate rounds with a full avalanche at the end:
    // a 16-byte id takes four rounds.
    std::uint32_t h = k_Prime3 ^ (length * k_Prime1);
    unsigned i = 0;
    for (; i + 4 <= length; i += 4)
    {
        h ^= RotateLeft(Load32(data + i) * k_Prime2, 13) * k_Prime1;
        h = RotateLeft(h, 17) * 5u + 0xE6546B64u;
    }
    std::uint32_t tail = 0;
    for (unsigned shift = 0; i < length; ++i, shift += 8)
        tail |= std::uint32_t(static_cast<unsigned char>(data[i])) << shift;
    h ^= RotateLeft(tail * k_Prime2, 15) * k_Prime1;

    h ^= h >> 16;
    h *= k_Prime2;
    h ^= h >> 13;
    h *= k_Prime3;
    h ^= h >> 16;
    return h;
}
}
