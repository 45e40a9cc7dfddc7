/*
 * Turns RGBA8 images into DDS files. WriteDds validates the image, builds the mip levels by
 * repeated halving, fills in the header, then appends the levels from largest to smallest. For the
 * block encodings each level passes through EncodeBlocks, which cuts it into 4x4 tiles and hands
 * them to the colour and alpha block writers. The uncompressed encodings are appended texel by
 * texel or as they stand.
 */
#include "DdsWriter.h"

#include "D3DX11/DdsFormat.h"

#include <algorithm>
#include <cstring>

namespace Vireo::AssetGenerator
{
namespace
{
// Stores the low byte first whatever the host's byte order. It overwrites in place, so the string
// must already reach at least 4 bytes past the offset.
void Put32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>(value >> (8 * i));
}

// Adding 127 before dividing by 255 rounds to nearest: red 128 gives (3968 + 127) / 255 = 16.
// Division binds tighter than the shift, and the shift tighter than the OR.
uint16_t To565(const uint8_t* rgb)
{
    return static_cast<uint16_t>((rgb[0] * 31 + 127) / 255 << 11 | (rgb[1] * 63 + 127) / 255 << 5 |
                                 (rgb[2] * 31 + 127) / 255);
}

void From565(uint16_t c, int out[3])
{
    out[0] = ((c >> 11) & 31) * 255 / 31;
    out[1] = ((c >> 5) & 63) * 255 / 63;
    out[2] = (c & 31) * 255 / 31;
}

// Colour block (BC1 layout, always in four-colour mode) by range fit between
// the darkest and brightest texel.
void ColourBlock(const uint8_t texels[16][4], uint8_t* out)
{
    int low = 0, high = 0;
    // Weights of 3, 6 and 1 approximate perceived brightness; only the order matters, so the sum
    // is not divided by 10.
    auto luma = [&](int i) { return texels[i][0] * 3 + texels[i][1] * 6 + texels[i][2]; };
    for (int i = 1; i < 16; ++i)
    {
        if (luma(i) < luma(low))
            low = i;
        if (luma(i) > luma(high))
            high = i;
    }
    uint16_t c0 = To565(texels[high]), c1 = To565(texels[low]);
    // BC1 decoders select four-colour mode by c0 > c1. The brighter texel can still pack to the
    // smaller number, since red fills the top bits: pure green packs to 0x07E0 and pure red to
    // 0xF800. The swap comes before the palette is built so that the indices match the stored
    // order.
    if (c0 < c1)
        std::swap(c0, c1);
    int palette[4][3];
    From565(c0, palette[0]);
    From565(c1, palette[1]);
    for (int k = 0; k < 3; ++k)
    {
        palette[2][k] = (2 * palette[0][k] + palette[1][k]) / 3;
        palette[3][k] = (palette[0][k] + 2 * palette[1][k]) / 3;
    }
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0, bestDistance = 1 << 30;
        // Equal endpoints put a BC1 decoder in three-colour mode, where index 3 is transparent
        // black. Keeping to entry 0 avoids that.
        for (int p = 0; p < (c0 == c1 ? 1 : 4); ++p)
        {
            int distance = 0;
            for (int k = 0; k < 3; ++k)
                distance += (texels[i][k] - palette[p][k]) * (texels[i][k] - palette[p][k]);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = p;
            }
        }
        // Two bits per texel, with texel 0 in the lowest bits.
        indices |= uint32_t(best) << (2 * i);
    }
    std::memcpy(out, &c0, 2);
    std::memcpy(out + 2, &c1, 2);
    std::memcpy(out + 4, &indices, 4);
}

// Four bits of alpha per texel, rounded to nearest: 128 becomes (1920 + 127) / 255 = 8.
void ExplicitAlphaBlock(const uint8_t texels[16][4], uint8_t* out)
{
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t((texels[i][3] * 15 + 127) / 255) << (4 * i);
    std::memcpy(out, &bits, 8);
}

// Stores the largest and smallest alpha and a 3-bit index per texel. With a0 > a1 the decoder
// blends six steps between them: for 255 and 0, entry 2 is 6 * 255 / 7 = 218. When all alphas are
// equal the palette is flat, and the strict comparison below leaves every index at 0.
void InterpolatedAlphaBlock(const uint8_t texels[16][4], uint8_t* out)
{
    uint8_t a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i)
    {
        a0 = std::max(a0, texels[i][3]);
        a1 = std::min(a1, texels[i][3]);
    }
    int palette[8] = {a0, a1};
    for (int k = 1; k <= 6; ++k)
        palette[k + 1] = a0 > a1 ? ((7 - k) * a0 + k * a1) / 7 : a0;
    uint64_t bits = uint64_t(a0) | uint64_t(a1) << 8;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        for (int p = 1; p < 8; ++p)
            if (std::abs(texels[i][3] - palette[p]) < std::abs(texels[i][3] - palette[best]))
                best = p;
        // The two endpoints fill the low 16 bits, and 16 indices of 3 bits fill the other 48.
        bits |= uint64_t(best) << (16 + 3 * i);
    }
    std::memcpy(out, &bits, 8);
}
}

Image SolidImage(uint32_t width, uint32_t height, uint32_t rgba)
{
    Image image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            image.rgba[i + c] = static_cast<uint8_t>(rgba >> (8 * c));
    return image;
}

Image HalfSize(const Image& image)
{
    Image half{std::max(1u, image.width / 2), std::max(1u, image.height / 2), {}};
    half.rgba.resize(size_t(half.width) * half.height * 4);
    for (uint32_t y = 0; y < half.height; ++y)
        for (uint32_t x = 0; x < half.width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                uint32_t sum = 0, count = 0;
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx)
                    {
                        // Clamping lets a side of 1 read its single row or column twice, so count
                        // is always 4 and the mean stays correct.
                        uint32_t sx = std::min(image.width - 1, x * 2 + dx), sy = std::min(image.height - 1, y * 2 + dy);
                        sum += image.rgba[(size_t(sy) * image.width + sx) * 4 + c];
                        ++count;
                    }
                half.rgba[(size_t(y) * half.width + x) * 4 + c] = static_cast<uint8_t>((sum + count / 2) / count);
            }
    return half;
}

std::vector<uint8_t> EncodeBlocks(const Image& image, DdsEncoding encoding)
{
    const size_t blockBytes = encoding == DdsEncoding::BC1 ? 8 : 16;
    // Rounds up, so the 2x2 and 1x1 mip levels still take one whole block. An 8x8 BC1 image takes
    // 4 blocks, 32 bytes.
    const uint32_t blocksWide = (image.width + 3) / 4, blocksHigh = (image.height + 3) / 4;
    std::vector<uint8_t> out(blockBytes * blocksWide * blocksHigh);
    uint8_t* block = out.data();
    for (uint32_t by = 0; by < blocksHigh; ++by)
        for (uint32_t bx = 0; bx < blocksWide; ++bx, block += blockBytes)
        {
            uint8_t texels[16][4];
            for (uint32_t i = 0; i < 16; ++i)
            {
                // Tiles that reach past the image repeat its last column and row.
                uint32_t x = std::min(image.width - 1, bx * 4 + i % 4), y = std::min(image.height - 1, by * 4 + i / 4);
                std::memcpy(texels[i], &image.rgba[(size_t(y) * image.width + x) * 4], 4);
            }
            if (encoding == DdsEncoding::BC1)
                ColourBlock(texels, block);
            else
            {
                if (encoding == DdsEncoding::BC2)
                    ExplicitAlphaBlock(texels, block);
                else
                    InterpolatedAlphaBlock(texels, block);
                ColourBlock(texels, block + 8);
            }
        }
    return out;
}

bool WriteDds(const Image& image, const DdsOptions& options, std::string& outBytes, std::string& error)
{
    using namespace Vireo::Dds;
    const bool blocks = options.encoding != DdsEncoding::RGBA8 && options.encoding != DdsEncoding::BGRA8;
    // Both failure checks come before outBytes is touched, so it keeps its old content when false
    // is returned.
    if (image.width == 0 || image.height == 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
    {
        error = "empty or inconsistent image";
        return false;
    }
    if (blocks && (image.width % 4 != 0 || image.height % 4 != 0))
    {
        error = "block-compressed textures need sizes that are multiples of 4";
        return false;
    }

    // Level 0 is the image itself. A 4x4 image with a mip chain gives 4x4, 2x2 and 1x1, or 64 + 16
    // + 4 = 84 bytes in RGBA8.
    std::vector<Image> levels{image};
    while (options.mipChain && (levels.back().width > 1 || levels.back().height > 1))
        levels.push_back(HalfSize(levels.back()));

    // Zero-filled, so header fields that are not set below read as 0.
    outBytes.assign(k_DataOffset + (options.dx10Header ? k_Dx10HeaderSize : 0), '\0');
    Put32(outBytes, 0, k_Magic);
    Put32(outBytes, k_OffsetSize, k_HeaderSize);
    uint32_t flags = k_FlagCaps | k_FlagHeight | k_FlagWidth | k_FlagPixelFormat |
                     (blocks ? k_FlagLinearSize : k_FlagPitch) | (levels.size() > 1 ? k_FlagMipCount : 0);
    Put32(outBytes, k_OffsetFlags, flags);
    Put32(outBytes, k_OffsetHeight, image.height);
    Put32(outBytes, k_OffsetWidth, image.width);
    // Block formats store the byte size of the whole top level here, the others the bytes in one
    // row.
    Put32(outBytes, k_OffsetPitch,
          blocks ? static_cast<uint32_t>(EncodeBlocks(image, options.encoding).size()) : image.width * 4);
    Put32(outBytes, k_OffsetMipCount, static_cast<uint32_t>(levels.size()));
    Put32(outBytes, k_OffsetPixelFormat, k_PixelFormatSize);
    Put32(outBytes, k_OffsetCaps, k_CapsTexture | (levels.size() > 1 ? k_CapsComplex | k_CapsMipMap : 0));

    uint32_t dxgi = 0;
    switch (options.encoding)
    {
    case DdsEncoding::RGBA8:
        dxgi = k_DxgiR8G8B8A8Unorm;
        break;
    case DdsEncoding::BGRA8:
        dxgi = k_DxgiB8G8R8A8Unorm;
        break;
    case DdsEncoding::BC1: dxgi = k_DxgiBC1Unorm; break;
    case DdsEncoding::BC2: dxgi = k_DxgiBC2Unorm; break;
    case DdsEncoding::BC3: dxgi = k_DxgiBC3Unorm; break;
    }
    if (options.dx10Header)
    {
        Put32(outBytes, k_OffsetPixelFormatFlags, k_PfFourCC);
        Put32(outBytes, k_OffsetFourCC, FourCC('D', 'X', '1', '0'));
        Put32(outBytes, k_DataOffset, dxgi);
        Put32(outBytes, k_DataOffset + 4, k_Dx10DimensionTexture2D);
        // The array size: one texture.
        Put32(outBytes, k_DataOffset + 12, 1);
    }
    else if (blocks)
    {
        Put32(outBytes, k_OffsetPixelFormatFlags, k_PfFourCC);
        const char digit = options.encoding == DdsEncoding::BC1 ? '1' : options.encoding == DdsEncoding::BC2 ? '3' : '5';
        Put32(outBytes, k_OffsetFourCC, FourCC('D', 'X', 'T', digit));
    }
    else
    {
        const bool bgra = options.encoding == DdsEncoding::BGRA8;
        Put32(outBytes, k_OffsetPixelFormatFlags, k_PfRgb | k_PfAlphaPixels);
        Put32(outBytes, k_OffsetBitCount, 32);
        // Masks apply to the texel read as a little-endian number, so the first byte in the file
        // is the 0xFF mask: red for RGBA8, blue for BGRA8.
        Put32(outBytes, k_OffsetRedMask, bgra ? 0x00FF0000u : 0x000000FFu);
        Put32(outBytes, k_OffsetGreenMask, 0x0000FF00u);
        Put32(outBytes, k_OffsetBlueMask, bgra ? 0x000000FFu : 0x00FF0000u);
        Put32(outBytes, k_OffsetAlphaMask, 0xFF000000u);
    }

    for (const Image& level : levels)
    {
        if (blocks)
        {
            std::vector<uint8_t> encoded = EncodeBlocks(level, options.encoding);
            outBytes.append(encoded.begin(), encoded.end());
        }
        else if (options.encoding == DdsEncoding::BGRA8)
        {
            for (size_t i = 0; i < level.rgba.size(); i += 4)
            {
                const char texel[4] = {char(level.rgba[i + 2]), char(level.rgba[i + 1]), char(level.rgba[i]),
                                       char(level.rgba[i + 3])};
                outBytes.append(texel, 4);
            }
        }
        else
            outBytes.append(level.rgba.begin(), level.rgba.end());
    }
    return true;
}
}
