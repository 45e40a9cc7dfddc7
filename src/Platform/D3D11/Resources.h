#pragma once

// Buffers and 2-D textures.

#include "D3D11/Device.h"
#include "D3D11/Formats.h"
#include "D3D11/GL.h"

#include <vector>

namespace Vireo::D3D11
{
class Buffer final : public DeviceChild<ID3D11Buffer, ID3D11Resource>
{
public:
    // S_OK when the layer can make the buffer the description asks for.
    static HRESULT Validate(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData);
    Buffer(Device& device, const D3D11_BUFFER_DESC& desc, const D3D11_SUBRESOURCE_DATA* initialData);
    ~Buffer() override;

    void GetType(D3D11_RESOURCE_DIMENSION* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_BUFFER; }
    void GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = m_Desc; }

    GLuint Name() const { return m_Name; }
    const D3D11_BUFFER_DESC& Desc() const { return m_Desc; }
    bool IsStructured() const { return (m_Desc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) != 0; }

    HRESULT Map(D3D11_MAP type, D3D11_MAPPED_SUBRESOURCE* mapped);
    void Unmap();
    void Update(const D3D11_BOX* box, const void* data);

private:
    D3D11_BUFFER_DESC m_Desc;
    GLuint m_Name = 0;
    // Small dynamic buffers are written through a CPU copy and uploaded on
    // Unmap, which lets the driver rename the storage for every draw.
    std::vector<uint8_t> m_Shadow;
    bool m_Mapped = false;
};

class Texture2D final : public DeviceChild<ID3D11Texture2D, ID3D11Resource>
{
public:
    static HRESULT Validate(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData);
    Texture2D(Device& device, const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* initialData);
    ~Texture2D() override;

    void GetType(D3D11_RESOURCE_DIMENSION* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
    void GetDesc(D3D11_TEXTURE2D_DESC* desc) override { *desc = m_Desc; }

    GLuint Name() const { return m_Name; }
    GLenum InternalFormat() const { return m_InternalFormat; }
    const FormatInfo& Format() const { return *m_Format; }
    const D3D11_TEXTURE2D_DESC& Desc() const { return m_Desc; }
    bool IsDepth() const { return m_InternalFormat == GL_DEPTH_COMPONENT32F; }
    UINT Levels() const { return m_Desc.MipLevels; }
    UINT Width(UINT level) const { return std::max(1u, m_Desc.Width >> level); }
    UINT Height(UINT level) const { return std::max(1u, m_Desc.Height >> level); }

    // Writes texels of one mip level; `box` null means the whole level.
    void Update(UINT level, const D3D11_BOX* box, const void* data, UINT rowPitch);

private:
    D3D11_TEXTURE2D_DESC m_Desc;
    const FormatInfo* m_Format;
    GLenum m_InternalFormat;
    GLuint m_Name = 0;
};

// Full mip-chain length of a width x height image.
UINT FullMipCount(UINT width, UINT height);
}
