/*
 * Probes the hash by its qualities, not against fixed values: each input byte and the length must
 * count, and one changed bit should spread over the 32-bit result.
 */
#include "Util/SuperFastHash.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <set>

using Vireo::SuperFastHash;

TEST(SuperFastHash, DependsOnEveryByteAndTheLength)
{
    char bytes[40] = {};
    // 5 and 17 are one past a multiple of four, so a lone trailing byte is covered as well as
    // whole groups.
    for (unsigned length : {5u, 16u, 17u, 40u})
    {
        const unsigned base = SuperFastHash(bytes, length);
        for (unsigned i = 0; i < length; ++i)
        {
            bytes[i] = 1;
            EXPECT_NE(SuperFastHash(bytes, length), base) << "length " << length << " byte " << i;
            bytes[i] = 0;
        }
    }
    // Zero bytes of different lengths still hash apart.
    std::set<unsigned> byLength;
    for (unsigned length = 0; length <= 40; ++length)
        byLength.insert(SuperFastHash(bytes, length));
    EXPECT_EQ(byLength.size(), 41u);
    EXPECT_EQ(SuperFastHash(nullptr, 0), SuperFastHash(bytes, 0));
}

TEST(SuperFastHash, OneFlippedBitChangesAboutHalfTheOutput)
{
    // Average avalanche over every single-bit change of a 16-byte key.
    unsigned char key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<unsigned char>(i * 37 + 11);
    const unsigned base = SuperFastHash(reinterpret_cast<const char*>(key), 16);
    double totalFlipped = 0;
    for (int bit = 0; bit < 128; ++bit)
    {
        key[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
        unsigned h = SuperFastHash(reinterpret_cast<const char*>(key), 16);
        // The same XOR undoes the flip, so each pass differs from the base key by one bit; bit 10
        // is mask 4 of key[1].
        key[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
        totalFlipped += std::bitset<32>(h ^ base).count();
    }
    double mean = totalFlipped / 128;
    // An ideal hash flips 16 of 32 bits on average; the window allows 3 either way.
    EXPECT_GT(mean, 13.0);
    EXPECT_LT(mean, 19.0);
}
