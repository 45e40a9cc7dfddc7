/*
 * Checks buffer and texture descriptions, backs accepted ones with fixed-size GL storage and moves
 * data into it. Validate has to succeed before the matching constructor runs, because the
 * constructors report no errors and use the format lookup and initial data unchecked. Dynamic
 * buffers are written through Map and Unmap, by way of a CPU copy or a direct GL mapping, a choice
 * made once at construction. Constructors and destructors make the device's context current
 * themselves, while Map, Unmap and Update expect it to be current already.
 */
#include "D3D11/Resources.h"

#include <algorithm>
#include <cstring>

namespace Vireo::D3D11
{
namespace
{
// Dynamic buffers of up to 65536 bytes get a CPU copy and larger ones are mapped directly. The
// largest constant buffer Validate accepts, 4096 * 16 bytes, just fits, so dynamic constant
// buffers always use the copy.
constexpr UINT k_ShadowedBufferLimit = 64 * 1024;
constexpr UINT k_KnownBindFlags = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER |
                                  D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL |
                                  D3D11_BIND_UNORDERED_ACCESS;

// Chooses the GL storage format. Texture2D::IsDepth and Update recognise depth by this result
// rather than by the DXGI format, so the typeless case has to be settled here.
GLenum DepthStorage(const D3D11_TEXTURE2D_DESC& desc, const FormatInfo& format)
{
    if (format.Has(k_FormatDepth))
        return format.internalFormat;
    // A typeless 32-bit texture bound as depth stores depth; its float view reads it.
    if (desc.Format == DXGI_FORMAT_R32_TYPELESS && (desc.BindFlags & D3D11_BIND_DEPTH_STENCIL))
        return GL_DEPTH_COMPONENT32F;
    return format.internalFormat;
}
}

// Halves the larger side until it reaches 1: for 5x3 the sizes are 5, 2 and 1, giving 3 levels.
UINT FullMipCount(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

HRESULT Buffer::Validate(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData)
{
    if (!desc || desc->ByteWidth == 0)
        return E_INVALIDARG;
    if (desc->BindFlags & ~k_KnownBindFlags)
        return E_INVALIDARG;
    if (desc->BindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL))
        return E_INVALIDARG;
    switch (desc->Usage)
    {
    case D3D11_USAGE_DEFAULT:
        if (desc->CPUAccessFlags != 0)
            return E_INVALIDARG;
        break;
    case D3D11_USAGE_IMMUTABLE:
        // An immutable buffer must bring its contents at creation, as it is not meant to be
        // written afterwards by the CPU or by a shader.
        if (desc->CPUAccessFlags != 0 || !initialData || (desc->BindFlags & D3D11_BIND_UNORDERED_ACCESS))
            return E_INVALIDARG;
        break;
    case D3D11_USAGE_DYNAMIC:
        // Write access must be the exact flag; asking for read access as well is refused.
        if (desc->CPUAccessFlags != D3D11_CPU_ACCESS_WRITE || (desc->BindFlags & D3D11_BIND_UNORDERED_ACCESS))
            return E_INVALIDARG;
        break;
    default: // staging buffers are not offered
        return E_INVALIDARG;
    }
    if (desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER)
    {
        // A constant buffer cannot share its storage with another binding, and its size must be
        // whole 16-byte vectors: 32 bytes pass, 20 do not.
        if (desc->BindFlags != D3D11_BIND_CONSTANT_BUFFER || desc->ByteWidth % 16 != 0 ||
            desc->ByteWidth > D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16)
            return E_INVALIDARG;
    }
    if (desc->MiscFlags & ~D3D11_RESOURCE_MISC_BUFFER_STRUCTURED)
        return E_INVALIDARG;
    if (desc->MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED)
    {
        const UINT stride = desc->StructureByteStride;
        // The buffer must hold whole elements. A stride of 12 accepts 48 bytes as 4 elements and
        // refuses 50.
        if (stride == 0 || stride % 4 != 0 || stride > 2048 || desc->ByteWidth % stride != 0)
            return E_INVALIDARG;
        if (desc->BindFlags & (D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER))
            return E_INVALIDARG;
    }
    if (initialData && !initialData->pSysMem)
        return E_INVALIDARG;
    return S_OK;
}

Buffer::Buffer(Device& device, const D3D11_BUFFER_DESC& desc, const D3D11_SUBRESOURCE_DATA* initialData)
    : DeviceChild(device), m_Desc(desc)
{
    device.MakeCurrent();
    glCreateBuffers(1, &m_Name);
    const bool dynamic = desc.Usage == D3D11_USAGE_DYNAMIC;
    // GL_DYNAMIC_STORAGE_BIT permits glNamedBufferSubData, which Update and the Unmap of a CPU
    // copy need. GL_MAP_WRITE_BIT is what lets Map succeed on large dynamic buffers.
    const GLbitfield flags = GL_DYNAMIC_STORAGE_BIT | (dynamic ? GL_MAP_WRITE_BIT : 0);
    glNamedBufferStorage(m_Name, desc.ByteWidth, initialData ? initialData->pSysMem : nullptr, flags);
    if (dynamic && desc.ByteWidth <= k_ShadowedBufferLimit)
    {
        // Validate rules out a size of 0, so an empty m_Shadow means there is no CPU copy. Map,
        // Unmap and the destructor use that test to choose their path.
        m_Shadow.resize(desc.ByteWidth);
        // Unmap uploads the whole copy, so without this a partial write would replace the rest of
        // the initial contents with zeros.
        if (initialData)
            std::memcpy(m_Shadow.data(), initialData->pSysMem, desc.ByteWidth);
    }
}

Buffer::~Buffer()
{
    m_Device->MakeCurrent();
    // A buffer with a CPU copy has no GL mapping to end, even while it counts as mapped.
    if (m_Mapped && m_Shadow.empty())
        glUnmapNamedBuffer(m_Name);
    glDeleteBuffers(1, &m_Name);
}

HRESULT Buffer::Map(D3D11_MAP type, D3D11_MAPPED_SUBRESOURCE* mapped)
{
    // A second Map before Unmap is refused, so one mapping at most is open at a time.
    if (!mapped || m_Mapped || m_Desc.Usage != D3D11_USAGE_DYNAMIC)
        return E_INVALIDARG;
    if (type != D3D11_MAP_WRITE_DISCARD && type != D3D11_MAP_WRITE_NO_OVERWRITE)
        return E_INVALIDARG;
    // Constant buffers can be mapped with discard alone.
    if (type == D3D11_MAP_WRITE_NO_OVERWRITE && (m_Desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER))
        return E_INVALIDARG;
    void* data = nullptr;
    if (!m_Shadow.empty())
    {
        // Both map types return the same copy, and its earlier bytes are still there even after a
        // discard.
        data = m_Shadow.data();
    }
    else
    {
        // Discard lets the driver hand out fresh storage while earlier draws
        // still read the old contents; no-overwrite promises not to touch them.
        const GLbitfield access = GL_MAP_WRITE_BIT | (type == D3D11_MAP_WRITE_DISCARD ? GL_MAP_INVALIDATE_BUFFER_BIT
                                                                                        : GL_MAP_UNSYNCHRONIZED_BIT);
        data = glMapNamedBufferRange(m_Name, 0, m_Desc.ByteWidth, access);
        if (!data)
            return E_OUTOFMEMORY;
    }
    // Set after the mapping has succeeded, so a failed Map leaves the buffer unmapped and can be
    // tried again.
    m_Mapped = true;
    mapped->pData = data;
    mapped->RowPitch = m_Desc.ByteWidth;
    mapped->DepthPitch = m_Desc.ByteWidth;
    return S_OK;
}

void Buffer::Unmap()
{
    if (!m_Mapped)
        return;
    m_Mapped = false;
    // The caller does not say which bytes it wrote, so the whole copy is uploaded.
    if (!m_Shadow.empty())
        glNamedBufferSubData(m_Name, 0, m_Desc.ByteWidth, m_Shadow.data());
    else
        glUnmapNamedBuffer(m_Name);
}

// Reads the box's left and right as byte offsets, with data pointing at the byte for left. In a
// 256-byte buffer a box from 192 to 320 is clamped to 192..256 and writes 64 bytes; a box wholly
// past the end writes nothing.
void Buffer::Update(const D3D11_BOX* box, const void* data)
{
    const UINT begin = box ? std::min(box->left, m_Desc.ByteWidth) : 0;
    const UINT end = box ? std::min(box->right, m_Desc.ByteWidth) : m_Desc.ByteWidth;
    if (end > begin)
        glNamedBufferSubData(m_Name, begin, end - begin, data);
}

HRESULT Texture2D::Validate(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData)
{
    if (!desc)
        return E_INVALIDARG;
    const FormatInfo* format = FindFormat(desc->Format);
    if (!format)
        return E_INVALIDARG;
    if (desc->Width == 0 || desc->Height == 0 || desc->Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        desc->Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION)
        return E_INVALIDARG;
    // A MipLevels of 0 passes here and stands for the full chain, which the constructor fills in.
    if (desc->MipLevels > FullMipCount(desc->Width, desc->Height))
        return E_INVALIDARG;
    // Arrays, cube maps and multisampling are not offered.
    if (desc->ArraySize != 1 || desc->SampleDesc.Count != 1 || desc->SampleDesc.Quality != 0 || desc->MiscFlags != 0)
        return E_INVALIDARG;
    if (desc->BindFlags & ~(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL))
        return E_INVALIDARG;
    if (desc->CPUAccessFlags != 0)
        return E_INVALIDARG;
    if (desc->Usage == D3D11_USAGE_IMMUTABLE)
    {
        if (!initialData || (desc->BindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL)))
            return E_INVALIDARG;
    }
    else if (desc->Usage != D3D11_USAGE_DEFAULT)
    {
        return E_INVALIDARG;
    }

    const bool renderTarget = desc->BindFlags & D3D11_BIND_RENDER_TARGET;
    const bool depth = desc->BindFlags & D3D11_BIND_DEPTH_STENCIL;
    if (renderTarget && depth)
        return E_INVALIDARG;
    if (renderTarget && !(format->Has(k_FormatRenderable) || format->Has(k_FormatTypeless)))
        return E_INVALIDARG;
    // The test above lets typeless formats through, so a compressed typeless format is stopped
    // here.
    if (renderTarget && format->Has(k_FormatCompressed))
        return E_INVALIDARG;
    if (depth && desc->Format != DXGI_FORMAT_D32_FLOAT && desc->Format != DXGI_FORMAT_R32_TYPELESS)
        return E_INVALIDARG;
    if (format->Has(k_FormatDepth) && !depth)
        return E_INVALIDARG;
    // A depth format has no shader view of its own; its typeless form has.
    if (format->Has(k_FormatDepth) && (desc->BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return E_INVALIDARG;
    // The top level must consist of whole 4x4 blocks; smaller mip levels may still end below 4
    // texels.
    if (format->Has(k_FormatCompressed) && (desc->Width % 4 != 0 || desc->Height % 4 != 0))
        return E_INVALIDARG;

    if (initialData)
    {
        // Initial data needs one entry per level, including when the count is left at 0: a 256x256
        // texture then reads 9 entries.
        const UINT levels = desc->MipLevels ? desc->MipLevels : FullMipCount(desc->Width, desc->Height);
        for (UINT level = 0; level < levels; ++level)
        {
            const D3D11_SUBRESOURCE_DATA& data = initialData[level];
            const UINT width = std::max(1u, desc->Width >> level);
            if (!data.pSysMem || data.SysMemPitch < RowBytes(*format, width))
                return E_INVALIDARG;
            // Update gives GL the pitch as a count of texels, so it must divide evenly. With
            // 4-byte texels 260 becomes 65, while 258 is refused. Compressed data is copied by
            // bytes and has no such limit.
            if (!format->Has(k_FormatCompressed) && data.SysMemPitch % format->bytes != 0)
                return E_INVALIDARG;
        }
    }
    return S_OK;
}

// The members are initialised in the order the class declares them, and DepthStorage relies on
// that because it dereferences m_Format.
Texture2D::Texture2D(Device& device, const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* initialData)
    : DeviceChild(device), m_Desc(desc), m_Format(FindFormat(desc.Format)),
      m_InternalFormat(DepthStorage(desc, *m_Format))
{
    // Resolved before storage is allocated, so that GetDesc, Levels and the range check in Update
    // all see the real count.
    if (m_Desc.MipLevels == 0)
        m_Desc.MipLevels = FullMipCount(desc.Width, desc.Height);
    device.MakeCurrent();
    glCreateTextures(GL_TEXTURE_2D, 1, &m_Name);
    glTextureStorage2D(m_Name, m_Desc.MipLevels, m_InternalFormat, m_Desc.Width, m_Desc.Height);
    glTextureParameteri(m_Name, GL_TEXTURE_MAX_LEVEL, m_Desc.MipLevels - 1);
    // The X channel holds no meaningful alpha, so sampling is made to return 1.
    if (desc.Format == DXGI_FORMAT_B8G8R8X8_UNORM)
        glTextureParameteri(m_Name, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (initialData)
        for (UINT level = 0; level < m_Desc.MipLevels; ++level)
            Update(level, nullptr, initialData[level].pSysMem, initialData[level].SysMemPitch);
}

Texture2D::~Texture2D()
{
    m_Device->MakeCurrent();
    // GL may give a deleted name to a new texture, so the device context is told to drop this one
    // before it is freed.
    m_Device->Context().ForgetTexture(m_Name);
    glDeleteTextures(1, &m_Name);
}

// Expects data to point at the first texel of the box, not of the level. The box is clamped to the
// level, and an empty result or a level out of range is ignored without an error.
void Texture2D::Update(UINT level, const D3D11_BOX* box, const void* data, UINT rowPitch)
{
    if (level >= m_Desc.MipLevels || !data)
        return;
    const UINT width = Width(level), height = Height(level);
    const UINT left = box ? std::min(box->left, width) : 0;
    const UINT top = box ? std::min(box->top, height) : 0;
    const UINT right = box ? std::min(box->right, width) : width;
    const UINT bottom = box ? std::min(box->bottom, height) : height;
    if (right <= left || bottom <= top)
        return;
    if (m_Format->Has(k_FormatCompressed))
    {
        // Blocks are uploaded a row at a time so any source pitch works.
        const UINT blockRows = RowCount(*m_Format, bottom - top);
        const UINT rowBytes = RowBytes(*m_Format, right - left);
        // Rows are repacked without the source's padding. A 16x8 region with 8-byte blocks has 2
        // block rows of 32 bytes, so 64 bytes are uploaded whatever rowPitch is.
        std::vector<uint8_t> packed(size_t(blockRows) * rowBytes);
        for (UINT row = 0; row < blockRows; ++row)
            std::memcpy(packed.data() + size_t(row) * rowBytes, static_cast<const uint8_t*>(data) + size_t(row) * rowPitch,
                        rowBytes);
        glCompressedTextureSubImage2D(m_Name, level, left, top, right - left, bottom - top, m_InternalFormat,
                                      GLsizei(packed.size()), packed.data());
        return;
    }
    GLenum format = m_Format->pixelFormat, type = m_Format->pixelType;
    // GL accepts depth data alone for depth storage, so the table's upload format is overridden,
    // which matters for a typeless texture stored as depth.
    if (m_InternalFormat == GL_DEPTH_COMPONENT32F)
        format = GL_DEPTH_COMPONENT, type = GL_FLOAT;
    // GL wants the row length in texels: a pitch of 1024 bytes with 4-byte texels becomes 256.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowPitch / m_Format->bytes));
    glTextureSubImage2D(m_Name, level, left, top, right - left, bottom - top, format, type, data);
    // Pixel-store state belongs to the context, so a leftover row length would skew later uploads
    // of other textures.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}
}
