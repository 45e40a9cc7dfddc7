#pragma once

// What the layer knows of each DXGI format: its GL storage, how pixels are
// uploaded and read, and how vertex attributes of the format are fetched.

#include "D3D11/DXGI.h"
#include "D3D11/GL.h"

namespace Vireo::D3D11
{
enum FormatFlags : uint32_t
{
    k_FormatRenderable = 1,
    k_FormatDepth = 2,
    k_FormatCompressed = 4,
    k_FormatTypeless = 8,
    k_FormatInteger = 16,
};

struct FormatInfo
{
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    DXGI_FORMAT family = DXGI_FORMAT_UNKNOWN; // views may reinterpret within a family
    GLenum internalFormat = 0;
    GLenum pixelFormat = 0; // upload/read-back format and type
    GLenum pixelType = 0;
    uint32_t bytes = 0;     // per texel, or per 4x4 block when compressed
    uint32_t flags = 0;
    GLint components = 0;   // channels, for vertex fetch and read-back
    GLenum vertexType = 0;  // 0: not a vertex format
    bool vertexNormalized = false;

    bool Has(FormatFlags flag) const { return (flags & flag) != 0; }
};

// Null for a format the layer does not support.
const FormatInfo* FindFormat(DXGI_FORMAT format);

// Bytes of one row of `width` texels (of blocks, when compressed) and the
// number of such rows in an image of `height` texels.
uint32_t RowBytes(const FormatInfo& info, uint32_t width);
uint32_t RowCount(const FormatInfo& info, uint32_t height);
}
