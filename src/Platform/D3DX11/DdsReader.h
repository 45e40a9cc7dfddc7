#pragma once

// Our bounds-checked DDS reader. Uncompressed files become RGBA8 rows;
// block-compressed ones keep their blocks for the GPU to decode.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vireo::Dds
{
enum class PixelFormat : uint32_t
{
    RGBA8, // 4 bytes per texel, R first
    BC1,
    BC2,
    BC3,
    BC4,
    BC5,
    BC7,
};

struct Level
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowPitch = 0; // bytes per row of texels (RGBA8) or of 4x4 blocks
    std::vector<uint8_t> bytes;
};

struct Texture
{
    PixelFormat format = PixelFormat::RGBA8;
    bool srgb = false;
    bool signedNormalized = false; // BC4/BC5 SNORM
    bool cube = false;             // arraySize counts faces, 6 per cube
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;
    uint32_t arraySize = 1;
    std::vector<Level> levels; // index = item * mipLevels + mip
};

// Largest width or height accepted; a larger header is taken as damage.
constexpr uint32_t k_MaxDimension = 16384;
constexpr uint32_t k_MaxArraySize = 2048;

// Bytes per 4x4 block, or 0 for an uncompressed format.
uint32_t BlockBytes(PixelFormat format);

// Parses a whole DDS file held in memory. Returns false with a message in
// `error` for a truncated, oversized or unsupported file; `out` is then
// unspecified.
bool ReadTexture(const void* data, size_t size, Texture& out, std::string& error);
}
