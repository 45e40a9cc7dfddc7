/*
 * Sends images through a DDS writer and then a DDS reader, and checks that sizes, formats and
 * bytes come back as expected. Gradient makes the source image, Write turns it into file bytes
 * held in a string, and Read parses that string. The failure and cube-map tests start from
 * well-formed bytes and then overwrite header fields by offset, so each bad or unusual header
 * differs from a working one in a known place. The tests share no state, as each builds its own
 * bytes.
 */
#include "D3DX11/DdsFormat.h"
#include "D3DX11/DdsReader.h"
#include "DdsWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace Vireo;
using namespace Vireo::AssetGenerator;

namespace
{
// 4x4: row y, column x holds (x * 64, y * 64, 255 - x * 64, 200).
Image Gradient(uint32_t size = 4)
{
    Image image = SolidImage(size, size, 0);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            uint8_t* t = &image.rgba[(y * size + x) * 4];
            // The cast keeps the low byte, so a size of 8 repeats the ramp: x = 5 gives 320,
            // stored as 64. Alpha is the same in each texel, so averaging texels for smaller mips
            // has to leave it at 200.
            t[0] = uint8_t(x * 64);
            t[1] = uint8_t(y * 64);
            t[2] = uint8_t(255 - x * 64);
            t[3] = 200;
        }
    return image;
}

std::string Write(const Image& image, DdsOptions options)
{
    std::string bytes, error;
    // EXPECT rather than ASSERT, because googletest's ASSERT macros need a function returning
    // void. After a failed write the test goes on with whatever bytes holds.
    EXPECT_TRUE(WriteDds(image, options, bytes, error)) << error;
    return bytes;
}

bool Read(const std::string& bytes, Dds::Texture& texture, std::string& error)
{
    return Dds::ReadTexture(bytes.data(), bytes.size(), texture, error);
}

// Overwrites four bytes in the host's byte order without growing the string, so at + 4 must not
// pass its end.
void Put32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
}

TEST(DdsReader, UncompressedLayoutsBecomeRgba8)
{
    const Image image = Gradient();
    for (DdsEncoding encoding : {DdsEncoding::RGBA8, DdsEncoding::BGRA8})
        for (bool dx10 : {false, true})
        {
            SCOPED_TRACE(testing::Message() << int(encoding) << " dx10 " << dx10);
            Dds::Texture texture;
            std::string error;
            // The same source goes in for both channel orders, and line by line the bytes must
            // equal image.rgba, so the BGRA8 case passes only if red and blue are put back in RGBA
            // order.
            ASSERT_TRUE(Read(Write(image, {encoding, false, dx10}), texture, error)) << error;
            EXPECT_EQ(texture.format, Dds::PixelFormat::RGBA8);
            EXPECT_EQ(texture.width, 4u);
            EXPECT_EQ(texture.mipLevels, 1u);
            ASSERT_EQ(texture.levels.size(), 1u);
            EXPECT_EQ(texture.levels[0].rowPitch, 16u);
            EXPECT_EQ(texture.levels[0].bytes, image.rgba);
        }
}

TEST(DdsReader, MipChainHasEveryLevelInOrder)
{
    Dds::Texture texture;
    std::string error;
    ASSERT_TRUE(Read(Write(Gradient(8), {DdsEncoding::RGBA8, true, false}), texture, error)) << error;
    ASSERT_EQ(texture.mipLevels, 4u);
    ASSERT_EQ(texture.levels.size(), 4u);
    for (uint32_t mip = 0; mip < 4; ++mip)
    {
        EXPECT_EQ(texture.levels[mip].width, 8u >> mip);
        // 64 texels at the top, a quarter as many at each step down: 256, 64, 16 and 4 bytes.
        EXPECT_EQ(texture.levels[mip].bytes.size(), size_t(64 >> (2 * mip)) * 4);
    }
    // The 1x1 level is the mean of the whole image.
    EXPECT_EQ(texture.levels[3].bytes[3], 200);
}

TEST(DdsReader, BlockFormatsKeepTheirBlocks)
{
    struct Case { DdsEncoding encoding; bool dx10; Dds::PixelFormat format; uint32_t blockBytes; };
    const Case cases[] = {
        {DdsEncoding::BC1, false, Dds::PixelFormat::BC1, 8},  {DdsEncoding::BC2, false, Dds::PixelFormat::BC2, 16},
        {DdsEncoding::BC3, false, Dds::PixelFormat::BC3, 16}, {DdsEncoding::BC1, true, Dds::PixelFormat::BC1, 8},
        {DdsEncoding::BC3, true, Dds::PixelFormat::BC3, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.encoding) << " dx10 " << c.dx10);
        Dds::Texture texture;
        std::string error;
        ASSERT_TRUE(Read(Write(Gradient(8), {c.encoding, true, c.dx10}), texture, error)) << error;
        EXPECT_EQ(texture.format, c.format);
        ASSERT_EQ(texture.levels.size(), 4u);
        // An 8x8 level is 2 by 2 blocks of 4x4 texels. For BC1 that makes 4 * 8 = 32 bytes in rows
        // of 16.
        EXPECT_EQ(texture.levels[0].bytes.size(), 4u * c.blockBytes);
        EXPECT_EQ(texture.levels[0].rowPitch, 2u * c.blockBytes);
        // 2x2 and 1x1 levels still take one whole block.
        EXPECT_EQ(texture.levels[3].bytes.size(), c.blockBytes);
    }
}

TEST(DdsReader, DamagedOrUnsupportedFilesFailWithAMessage)
{
    // The pixel data is 256 + 64 + 16 + 4 = 340 bytes, so cutting the last 4 bytes removes exactly
    // the 1x1 level.
    const std::string good = Write(Gradient(8), {DdsEncoding::RGBA8, true, false});
    const std::string dx10 = Write(Gradient(8), {DdsEncoding::BC1, false, true});
    // message is a fragment that the reader's error text must contain, not the whole text.
    struct Case { const char* name; std::string base; std::function<void(std::string&)> damage; const char* message; };
    // Two cases enlarge the image but expect different answers: a width of 1 << 20 is refused for
    // its size, while 16384 by 16384 passes that check and fails because the file is far shorter
    // than the header claims.
    const Case cases[] = {
        {"empty", good, [](std::string& b) { b.clear(); }, "too short"},
        {"bad magic", good, [](std::string& b) { b[0] = 'X'; }, "magic"},
        {"bad header size", good, [](std::string& b) { Put32(b, Dds::k_OffsetSize, 100); }, "header size"},
        {"missing last byte", good, [](std::string& b) { b.pop_back(); }, "truncated"},
        {"missing a level", good, [](std::string& b) { b.resize(b.size() - 4); }, "truncated"},
        {"oversized", good, [](std::string& b) { Put32(b, Dds::k_OffsetWidth, 1u << 20); }, "larger"},
        {"huge claims", good, [](std::string& b) { Put32(b, Dds::k_OffsetWidth, 16384); Put32(b, Dds::k_OffsetHeight, 16384); }, "truncated"},
        {"zero width", good, [](std::string& b) { Put32(b, Dds::k_OffsetWidth, 0); }, "zero"},
        {"too many mips", good, [](std::string& b) { Put32(b, Dds::k_OffsetMipCount, 9); }, "mip count"},
        {"unknown fourCC", good, [](std::string& b) {
             // The base file is uncompressed, so the flags have to change together with the code;
             // the error must then spell out the four characters.
             Put32(b, Dds::k_OffsetPixelFormatFlags, Dds::k_PfFourCC);
             Put32(b, Dds::k_OffsetFourCC, Dds::FourCC('A', 'B', 'C', 'D')); }, "ABCD"},
        {"odd masks", good, [](std::string& b) { Put32(b, Dds::k_OffsetRedMask, 0x7C00); }, "masks"},
        {"partial cube", good, [](std::string& b) { Put32(b, Dds::k_OffsetCaps2, Dds::k_Caps2Cubemap | 0x400); }, "six faces"},
        {"volume", good, [](std::string& b) { Put32(b, Dds::k_OffsetCaps2, Dds::k_Caps2Volume); }, "volume"},
        {"unknown DXGI format", dx10, [](std::string& b) { Put32(b, Dds::k_DataOffset, 2); }, "DXGI format 2"},
        {"DX10 3-D texture", dx10, [](std::string& b) { Put32(b, Dds::k_DataOffset + 4, 4); }, "2-D"},
        {"DX10 array of zero", dx10, [](std::string& b) { Put32(b, Dds::k_DataOffset + 12, 0); }, "array size"},
        {"DX10 header cut", dx10, [](std::string& b) { b.resize(Dds::k_DataOffset + 8); }, "DX10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Damage is done to a copy, since cases share the same base content.
        std::string bytes = c.base;
        c.damage(bytes);
        Dds::Texture texture;
        std::string error;
        EXPECT_FALSE(Read(bytes, texture, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(DdsReader, CubeMapFromTheDx10HeaderHasSixFaces)
{
    std::string bytes = Write(Gradient(4), {DdsEncoding::RGBA8, false, true});
    // The array size field, 4 bytes further on, stays as written; the flag alone turns the image
    // into a cube.
    Put32(bytes, Dds::k_DataOffset + 8, Dds::k_Dx10MiscTextureCube);
    // Takes the one face that follows both headers, 4 * 4 * 4 = 64 bytes. Five more copies bring
    // the data to the 384 bytes that six faces need.
    std::string faces = bytes.substr(Dds::k_DataOffset + Dds::k_Dx10HeaderSize);
    for (int i = 0; i < 5; ++i)
        bytes += faces;
    Dds::Texture texture;
    std::string error;
    ASSERT_TRUE(Read(bytes, texture, error)) << error;
    EXPECT_TRUE(texture.cube);
    EXPECT_EQ(texture.arraySize, 6u);
    EXPECT_EQ(texture.levels.size(), 6u);
}
