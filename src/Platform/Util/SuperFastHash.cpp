#include "Util/SuperFastHash.h"

#include <cstdint>
#include <cstring>

namespace Vireo
{
namespace
{
constexpr std::uint64_t k_Secret0 = 0xA0761D6478BD642Full;
constexpr std::uint64_t k_Secret1 = 0xE7037ED1A0B428DBull;
constexpr std::uint64_t k_Secret2 = 0x8EBC6AF09C88C6E3ull;

// Multiply to 128 bits and fold the halves: one multiply mixes every input
// bit into every output bit.
std::uint64_t Fold(std::uint64_t a, std::uint64_t b)
{
    unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return std::uint64_t(product) ^ std::uint64_t(product >> 64);
}

std::uint64_t Load64(const char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
}

unsigned SuperFastHash(const char* data, unsigned length)
{
    // 16 bytes per round; a 16-byte id takes one round and the finish.
    std::uint64_t seed = k_Secret0 ^ Fold(length ^ k_Secret1, k_Secret2);
    unsigned offset = 0;
    while (length - offset > 16)
    {
        seed = Fold(Load64(data + offset) ^ k_Secret1, Load64(data + offset + 8) ^ seed);
        offset += 16;
    }
    // The last 1 to 16 bytes, zero-padded; a full block is read in place.
    const char* last = data + offset;
    char tail[16] = {};
    if (length - offset < 16)
    {
        if (length > offset)
            std::memcpy(tail, data + offset, length - offset);
        last = tail;
    }
    std::uint64_t h = Fold(Load64(last) ^ k_Secret1, Load64(last + 8) ^ seed);
    h = Fold(h ^ k_Secret2, std::uint64_t(length) ^ k_Secret0);
    return static_cast<unsigned>(h ^ (h >> 32));
}
}
