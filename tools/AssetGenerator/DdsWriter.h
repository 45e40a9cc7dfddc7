#pragma once

// DDS files for built-in and test textures: RGBA8 with optional mip chains,
// and BC1/BC2/BC3 blocks from a small range-fit encoder.

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo::AssetGenerator
{
enum class DdsEncoding
{
    RGBA8, // masks R 0xFF, G 0xFF00, B 0xFF0000, A 0xFF000000
    BGRA8, // masks R 0xFF0000, B 0xFF
    BC1,
    BC2,
    BC3,
};

struct DdsOptions
{
    DdsEncoding encoding = DdsEncoding::RGBA8;
    bool mipChain = false; // box-filtered levels down to 1x1
    bool dx10Header = false;
};

// An RGBA8 image, rows top to bottom, 4 bytes per texel.
struct Image
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

Image SolidImage(uint32_t width, uint32_t height, uint32_t rgba /* 0xAABBGGRR */);

// The next level of a mip chain (each texel the mean of up to 2x2 texels).
Image HalfSize(const Image& image);

// The 8-byte (BC1) or 16-byte (BC2/BC3) blocks of a whole image, row by row.
std::vector<uint8_t> EncodeBlocks(const Image& image, DdsEncoding encoding);

// Returns false with a message for an empty image or a size that is not a
// multiple of 4 for the block encodings.
bool WriteDds(const Image& image, const DdsOptions& options, std::string& outBytes, std::string& error);
}
