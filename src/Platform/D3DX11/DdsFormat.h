#pragma once

// The DDS file layout shared by our reader and the asset generator's writer.
// Little-endian; offsets are from the start of the file.

#include <cstdint>

namespace Vireo::Dds
{
constexpr uint32_t k_Magic = 0x20534444u; // "DDS "
constexpr uint32_t k_HeaderSize = 124;    // after the magic
constexpr uint32_t k_PixelFormatSize = 32;
constexpr uint32_t k_Dx10HeaderSize = 20;

// Field offsets inside the file (magic included).
constexpr uint32_t k_OffsetSize = 4;
constexpr uint32_t k_OffsetFlags = 8;
constexpr uint32_t k_OffsetHeight = 12;
constexpr uint32_t k_OffsetWidth = 16;
constexpr uint32_t k_OffsetPitch = 20;
constexpr uint32_t k_OffsetDepth = 24;
constexpr uint32_t k_OffsetMipCount = 28;
constexpr uint32_t k_OffsetPixelFormat = 76;
constexpr uint32_t k_OffsetPixelFormatFlags = 80;
constexpr uint32_t k_OffsetFourCC = 84;
constexpr uint32_t k_OffsetBitCount = 88;
constexpr uint32_t k_OffsetRedMask = 92;
constexpr uint32_t k_OffsetGreenMask = 96;
constexpr uint32_t k_OffsetBlueMask = 100;
constexpr uint32_t k_OffsetAlphaMask = 104;
constexpr uint32_t k_OffsetCaps = 108;
constexpr uint32_t k_OffsetCaps2 = 112;
constexpr uint32_t k_DataOffset = 4 + k_HeaderSize;

// Header flags.
constexpr uint32_t k_FlagCaps = 0x1, k_FlagHeight = 0x2, k_FlagWidth = 0x4, k_FlagPitch = 0x8,
                   k_FlagPixelFormat = 0x1000, k_FlagMipCount = 0x20000, k_FlagLinearSize = 0x80000;
// Pixel-format flags.
constexpr uint32_t k_PfAlphaPixels = 0x1, k_PfAlpha = 0x2, k_PfFourCC = 0x4, k_PfRgb = 0x40,
                   k_PfLuminance = 0x20000;
// Caps.
constexpr uint32_t k_CapsComplex = 0x8, k_CapsTexture = 0x1000, k_CapsMipMap = 0x400000;
constexpr uint32_t k_Caps2Cubemap = 0x200, k_Caps2AllFaces = 0xFC00, k_Caps2Volume = 0x200000;

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// The DX10 extension header, right after the 124-byte header.
constexpr uint32_t k_Dx10DimensionTexture2D = 3;
constexpr uint32_t k_Dx10MiscTextureCube = 0x4;

// DXGI format numbers a DX10 header may name.
enum DxgiFormat : uint32_t
{
    k_DxgiR8G8B8A8Unorm = 28,
    k_DxgiR8G8B8A8UnormSrgb = 29,
    k_DxgiBC1Unorm = 71,
    k_DxgiBC1UnormSrgb = 72,
    k_DxgiBC2Unorm = 74,
    k_DxgiBC2UnormSrgb = 75,
    k_DxgiBC3Unorm = 77,
    k_DxgiBC3UnormSrgb = 78,
    k_DxgiBC4Unorm = 80,
    k_DxgiBC4Snorm = 81,
    k_DxgiBC5Unorm = 83,
    k_DxgiBC5Snorm = 84,
    k_DxgiB8G8R8A8Unorm = 87,
    k_DxgiB8G8R8X8Unorm = 88,
    k_DxgiB8G8R8A8UnormSrgb = 91,
    k_DxgiB8G8R8X8UnormSrgb = 93,
    k_DxgiBC7Unorm = 98,
    k_DxgiBC7UnormSrgb = 99,
};
}
