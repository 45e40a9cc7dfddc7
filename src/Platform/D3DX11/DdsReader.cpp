/*
 * Parses a DDS file held in memory into a list of mip levels, kept as compressed blocks or
 * expanded to RGBA8. ReadTexture checks the header, settles the format through FromDxgi when the
 * DX10 extension is present and through FromPixelFormat otherwise, checks that the file holds all
 * the texels the header implies, and only then copies. An Unpack record carries the channel layout
 * of uncompressed data from the format step to ToRgba8.
 */
#include "D3DX11/DdsReader.h"

#include "D3DX11/DdsFormat.h"

#include <algorithm>
#include <bit>

namespace Vireo::Dds
{
namespace
{
// Assembling the value byte by byte gives the little-endian result on any host and needs no
// alignment. The caller must have checked that four bytes are readable.
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool Fail(std::string& error, const std::string& message)
{
    error = "DDS: " + message;
    return false;
}

// How an uncompressed file's texels become RGBA8: the byte offset of each
// channel inside a texel, or -1 for a channel that is absent.
struct Unpack
{
    uint32_t bytesPerTexel = 4;
    // The index is the output channel in RGBA order, the value the source byte: {2, 1, 0, 3} reads
    // a BGRA texel.
    int channel[4] = {0, 1, 2, 3};
    // When set, channel[0] feeds red, green and blue alike.
    bool luminance = false;
};

// Accepts a mask only if it covers exactly one whole byte of the texel. With 4 bytes, 0x00FF0000
// gives 2, while a 5-bit mask such as 0xF800 fails. A zero mask succeeds with -1, so callers that
// need the channel must test for that.
bool ByteOf(uint32_t mask, uint32_t bytesPerTexel, int& out)
{
    if (mask == 0)
    {
        out = -1;
        return true;
    }
    for (uint32_t b = 0; b < bytesPerTexel; ++b)
        if (mask == 0xFFu << (8 * b))
        {
            out = static_cast<int>(b);
            return true;
        }
    return false;
}

// Compressed formats are tried first, then the RGBA8 family; `unpack` is set only for the latter.
// The sRGB and signed cases set their flag and fall through to the plain case for the format.
bool FromDxgi(uint32_t dxgi, Texture& out, Unpack& unpack, bool& compressed)
{
    compressed = true;
    switch (dxgi)
    {
    case k_DxgiBC1UnormSrgb: out.srgb = true; [[fallthrough]];
    case k_DxgiBC1Unorm: out.format = PixelFormat::BC1; return true;
    case k_DxgiBC2UnormSrgb: out.srgb = true; [[fallthrough]];
    case k_DxgiBC2Unorm: out.format = PixelFormat::BC2; return true;
    case k_DxgiBC3UnormSrgb: out.srgb = true; [[fallthrough]];
    case k_DxgiBC3Unorm: out.format = PixelFormat::BC3; return true;
    case k_DxgiBC4Snorm: out.signedNormalized = true; [[fallthrough]];
    case k_DxgiBC4Unorm: out.format = PixelFormat::BC4; return true;
    case k_DxgiBC5Snorm: out.signedNormalized = true; [[fallthrough]];
    case k_DxgiBC5Unorm: out.format = PixelFormat::BC5; return true;
    case k_DxgiBC7UnormSrgb: out.srgb = true; [[fallthrough]];
    case k_DxgiBC7Unorm: out.format = PixelFormat::BC7; return true;
    default: break;
    }
    compressed = false;
    out.format = PixelFormat::RGBA8;
    switch (dxgi)
    {
    case k_DxgiR8G8B8A8UnormSrgb: out.srgb = true; [[fallthrough]];
    case k_DxgiR8G8B8A8Unorm: unpack = {4, {0, 1, 2, 3}}; return true;
    case k_DxgiB8G8R8A8UnormSrgb: out.srgb = true; [[fallthrough]];
    case k_DxgiB8G8R8A8Unorm: unpack = {4, {2, 1, 0, 3}}; return true;
    case k_DxgiB8G8R8X8UnormSrgb: out.srgb = true; [[fallthrough]];
    // The fourth byte is padding, so alpha is marked absent and ToRgba8 makes it opaque.
    case k_DxgiB8G8R8X8Unorm: unpack = {4, {2, 1, 0, -1}}; return true;
    default: return false;
    }
}

bool FromPixelFormat(const uint8_t* file, Texture& out, Unpack& unpack, bool& compressed, std::string& error)
{
    const uint32_t flags = Get32(file + k_OffsetPixelFormatFlags);
    const uint32_t fourCC = Get32(file + k_OffsetFourCC);
    if (flags & k_PfFourCC)
    {
        compressed = true;
        switch (fourCC)
        {
        case FourCC('D', 'X', 'T', '1'): out.format = PixelFormat::BC1; return true;
        // DXT2 has the block layout of DXT3, and DXT4 that of DXT5; they differ in premultiplied
        // alpha, which is not recorded here.
        case FourCC('D', 'X', 'T', '2'):
        case FourCC('D', 'X', 'T', '3'): out.format = PixelFormat::BC2; return true;
        case FourCC('D', 'X', 'T', '4'):
        case FourCC('D', 'X', 'T', '5'): out.format = PixelFormat::BC3; return true;
        case FourCC('A', 'T', 'I', '1'):
        case FourCC('B', 'C', '4', 'U'): out.format = PixelFormat::BC4; return true;
        case FourCC('B', 'C', '4', 'S'): out.format = PixelFormat::BC4; out.signedNormalized = true; return true;
        case FourCC('A', 'T', 'I', '2'):
        case FourCC('B', 'C', '5', 'U'): out.format = PixelFormat::BC5; return true;
        case FourCC('B', 'C', '5', 'S'): out.format = PixelFormat::BC5; out.signedNormalized = true; return true;
        default: break;
        }
        std::string code;
        for (int i = 0; i < 4; ++i)
        {
            // The lowest byte is the first character. Unprintable bytes become '?' so that the
            // message stays readable.
            char c = static_cast<char>(fourCC >> (8 * i));
            code += (c >= 32 && c < 127) ? c : '?';
        }
        return Fail(error, "unsupported compression '" + code + "'");
    }
    compressed = false;
    out.format = PixelFormat::RGBA8;
    const uint32_t bits = Get32(file + k_OffsetBitCount);
    const uint32_t masks[4] = {Get32(file + k_OffsetRedMask), Get32(file + k_OffsetGreenMask),
                               Get32(file + k_OffsetBlueMask), Get32(file + k_OffsetAlphaMask)};
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, "unsupported bit count " + std::to_string(bits));
    unpack.bytesPerTexel = bits / 8;
    // The alpha mask counts only when a flag announces alpha; otherwise its field is ignored and
    // the texels come out opaque.
    const bool hasAlpha = (flags & (k_PfAlphaPixels | k_PfAlpha)) != 0;
    if (flags & k_PfLuminance)
    {
        unpack.luminance = true;
        int alpha = -1;
        // Luminance sits in the red mask and must be present, alpha may be missing. A 16-bit file
        // with masks 0xFF and 0xFF00 reads luminance from byte 0 and alpha from byte 1.
        if (!ByteOf(masks[0], unpack.bytesPerTexel, unpack.channel[0]) || unpack.channel[0] < 0 ||
            !ByteOf(hasAlpha ? masks[3] : 0, unpack.bytesPerTexel, alpha))
            return Fail(error, "unsupported luminance masks");
        unpack.channel[3] = alpha;
        return true;
    }
    if (flags & (k_PfRgb | k_PfAlpha))
    {
        for (int c = 0; c < 4; ++c)
        {
            uint32_t mask = (c == 3 && !hasAlpha) ? 0 : masks[c];
            if (!ByteOf(mask, unpack.bytesPerTexel, unpack.channel[c]))
                return Fail(error, "unsupported channel masks (only 8 bits per channel)");
        }
        return true;
    }
    return Fail(error, "pixel format is neither compressed, RGB nor luminance");
}

void ToRgba8(const uint8_t* source, uint32_t texels, const Unpack& unpack, std::vector<uint8_t>& out)
{
    out.resize(size_t(texels) * 4);
    for (uint32_t i = 0; i < texels; ++i)
    {
        const uint8_t* texel = source + size_t(i) * unpack.bytesPerTexel;
        uint8_t* rgba = out.data() + size_t(i) * 4;
        for (int c = 0; c < 4; ++c)
        {
            int at = unpack.luminance && c < 3 ? unpack.channel[0] : unpack.channel[c];
            // An absent colour channel reads as 0, an absent alpha as 255.
            rgba[c] = at < 0 ? (c == 3 ? 255 : 0) : texel[at];
        }
    }
}
}

// Bytes in one 4x4 block; 0 for RGBA8, which is sized by the texel instead.
uint32_t BlockBytes(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::BC1:
    case PixelFormat::BC4: return 8;
    case PixelFormat::BC2:
    case PixelFormat::BC3:
    case PixelFormat::BC5:
    case PixelFormat::BC7: return 16;
    case PixelFormat::RGBA8: return 0;
    }
    return 0;
}

bool ReadTexture(const void* data, size_t size, Texture& out, std::string& error)
{
    const uint8_t* file = static_cast<const uint8_t*>(data);
    // This one check covers the header reads below: the furthest field, k_OffsetCaps2, ends at
    // byte 116 of the 128 required.
    if (!file || size < k_DataOffset)
        return Fail(error, "file too short for a header (" + std::to_string(size) + " bytes)");
    if (Get32(file) != k_Magic)
        return Fail(error, "not a DDS file (bad magic)");
    if (Get32(file + k_OffsetSize) != k_HeaderSize || Get32(file + k_OffsetPixelFormat) != k_PixelFormatSize)
        return Fail(error, "bad header size");

    // Clears what an earlier read left in `out`. Failures above this line leave it untouched,
    // those below leave it partly filled.
    out = Texture{};
    out.width = Get32(file + k_OffsetWidth);
    out.height = Get32(file + k_OffsetHeight);
    const uint32_t flags = Get32(file + k_OffsetFlags);
    const uint32_t caps2 = Get32(file + k_OffsetCaps2);
    // Without its flag the mip field is ignored; a missing or zero count means one level.
    uint32_t mips = (flags & k_FlagMipCount) ? Get32(file + k_OffsetMipCount) : 1;
    out.mipLevels = mips == 0 ? 1 : mips;
    if (out.width == 0 || out.height == 0)
        return Fail(error, "zero width or height");
    if (out.width > k_MaxDimension || out.height > k_MaxDimension)
        return Fail(error, "size " + std::to_string(out.width) + "x" + std::to_string(out.height) +
                               " is larger than " + std::to_string(k_MaxDimension));
    if (caps2 & k_Caps2Volume)
        return Fail(error, "volume textures are not supported");

    size_t offset = k_DataOffset;
    Unpack unpack;
    bool compressed = false;
    // DX10 has to be recognised before FromPixelFormat, which would reject it as an unknown
    // compression code.
    const bool dx10 = (Get32(file + k_OffsetPixelFormatFlags) & k_PfFourCC) &&
                      Get32(file + k_OffsetFourCC) == FourCC('D', 'X', '1', '0');
    if (dx10)
    {
        if (size < offset + k_Dx10HeaderSize)
            return Fail(error, "file too short for the DX10 header");
        const uint8_t* extension = file + offset;
        const uint32_t dxgi = Get32(extension);
        const uint32_t dimension = Get32(extension + 4);
        const uint32_t misc = Get32(extension + 8);
        const uint32_t arraySize = Get32(extension + 12);
        offset += k_Dx10HeaderSize;
        if (dimension != k_Dx10DimensionTexture2D)
            return Fail(error, "only 2-D textures are supported (dimension " + std::to_string(dimension) + ")");
        if (!FromDxgi(dxgi, out, unpack, compressed))
            return Fail(error, "unsupported DXGI format " + std::to_string(dxgi));
        if (arraySize == 0 || arraySize > k_MaxArraySize)
            return Fail(error, "bad array size " + std::to_string(arraySize));
        out.cube = (misc & k_Dx10MiscTextureCube) != 0;
        // The extension counts whole cubes, the output counts faces: two cubes become 12 items.
        out.arraySize = arraySize * (out.cube ? 6 : 1);
    }
    else
    {
        if (!FromPixelFormat(file, out, unpack, compressed, error))
            return false;
        if (caps2 & k_Caps2Cubemap)
        {
            if ((caps2 & k_Caps2AllFaces) != k_Caps2AllFaces)
                return Fail(error, "cube maps must have all six faces");
            out.cube = true;
            out.arraySize = 6;
        }
    }
    if (out.cube && out.width != out.height)
        return Fail(error, "cube faces must be square");

    // The number of halvings down to 1, plus one: 256x64 gives 9 levels. The bound also keeps the
    // shifts by `mip` below 32.
    const uint32_t fullChain = std::bit_width(std::max(out.width, out.height));
    if (out.mipLevels > fullChain)
        return Fail(error, "mip count " + std::to_string(out.mipLevels) + " exceeds the " +
                               std::to_string(fullChain) + " levels of the size");

    // Every level's size comes from the header; the sum must fit in the file
    // before anything is copied.
    uint64_t needed = 0;
    for (uint32_t mip = 0; mip < out.mipLevels; ++mip)
    {
        uint64_t w = std::max(1u, out.width >> mip), h = std::max(1u, out.height >> mip);
        // Blocks are rounded up, since a partly filled block is stored whole: a 10x5 BC1 level
        // takes 3 x 2 blocks of 8 bytes, 48 in all. Uncompressed levels count the file's texel
        // size, not the 4 bytes of the output.
        needed += compressed ? ((w + 3) / 4) * ((h + 3) / 4) * BlockBytes(out.format) : w * h * unpack.bytesPerTexel;
    }
    needed *= out.arraySize;
    // The subtraction cannot wrap, because `offset` covers only headers already checked against
    // `size`. Extra bytes after the texels are accepted.
    if (needed > size - offset)
        return Fail(error, "truncated: the header needs " + std::to_string(needed) + " bytes of texels, the file has " +
                               std::to_string(size - offset));

    out.levels.reserve(size_t(out.arraySize) * out.mipLevels);
    // The file stores the full mip chain of one item before the next, so a level ends up at index
    // item * mipLevels + mip.
    for (uint32_t item = 0; item < out.arraySize; ++item)
        for (uint32_t mip = 0; mip < out.mipLevels; ++mip)
        {
            Level level;
            level.width = std::max(1u, out.width >> mip);
            level.height = std::max(1u, out.height >> mip);
            if (compressed)
            {
                uint32_t blocksWide = (level.width + 3) / 4, blocksHigh = (level.height + 3) / 4;
                level.rowPitch = blocksWide * BlockBytes(out.format);
                size_t bytes = size_t(level.rowPitch) * blocksHigh;
                level.bytes.assign(file + offset, file + offset + bytes);
                offset += bytes;
            }
            else
            {
                // The pitch describes the expanded row while `offset` advances by file bytes: a
                // 24-bit row 100 texels wide takes 300 bytes in the file and 400 in the output.
                // Rows are read back to back, without padding.
                level.rowPitch = level.width * 4;
                uint32_t texels = level.width * level.height;
                ToRgba8(file + offset, texels, unpack, level.bytes);
                offset += size_t(texels) * unpack.bytesPerTexel;
            }
            out.levels.push_back(std::move(level));
        }
    return true;
}
}
