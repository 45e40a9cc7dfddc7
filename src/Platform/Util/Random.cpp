#include "Util/Random.h"

#include <cstdlib>
#include <random>
#include <utility>

namespace Vireo
{
namespace
{
// xoshiro256**: fast, 256 bits of state, passes the usual statistical suites.
struct Generator
{
    std::uint64_t state[4];

    static std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    void Seed(std::uint64_t seed)
    {
        // splitmix64 spreads one seed over the whole state (never all zero).
        for (std::uint64_t& word : state)
        {
            std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t Next()
    {
        std::uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
        std::uint64_t t = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = RotateLeft(state[3], 45);
        return result;
    }
};

Generator MakeDefault()
{
    Generator generator;
    generator.Seed(0);
    return generator;
}

Generator s_Generator = MakeDefault();
}

void Random::Initialize()
{
    std::random_device device;
    Seed(device());
}

void Random::Seed(std::uint32_t seed)
{
    s_Generator.Seed(seed);
    std::srand(seed);
}

float Random::Float(float low, float high)
{
    // 53 random bits give a double in [0, 1); the span is taken in double so
    // that even -FLT_MAX..FLT_MAX does not overflow.
    double unit = double(s_Generator.Next() >> 11) * 0x1.0p-53;
    double value = double(low) + (double(high) - double(low)) * unit;
    return static_cast<float>(value);
}

int Random::Int(int low, int high)
{
    if (low > high)
        std::swap(low, high);
    std::uint64_t span = std::uint64_t(std::int64_t(high) - std::int64_t(low)) + 1;
    // Multiply-and-shift with rejection of the short interval: unbiased.
    unsigned __int128 product = (unsigned __int128)s_Generator.Next() * span;
    std::uint64_t fraction = std::uint64_t(product);
    if (fraction < span)
    {
        std::uint64_t threshold = (0 - span) % span;
        while (fraction < threshold)
        {
            product = (unsigned __int128)s_Generator.Next() * span;
            fraction = std::uint64_t(product);
        }
    }
    return static_cast<int>(std::int64_t(low) + std::int64_t(product >> 64));
}
}
