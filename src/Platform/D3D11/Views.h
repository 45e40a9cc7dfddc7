#pragma once

// Views onto buffers and textures. Each view holds a reference on its
// resource, so a released texture lives on while a view of it exists.

#include "D3D11/Resources.h"

#include <optional>

namespace Vireo::D3D11
{
// The GL texture a view reads or writes: the resource's own, or a GL texture
// view when the view picks another format of the family or a mip range.
class TextureAlias
{
public:
    TextureAlias() = default;
    TextureAlias(Texture2D& texture, GLenum internalFormat, UINT firstLevel, UINT levels);
    ~TextureAlias();
    TextureAlias(const TextureAlias&) = delete;
    TextureAlias& operator=(const TextureAlias&) = delete;

    GLuint Name() const { return m_View ? m_View : m_Texture; }

private:
    GLuint m_Texture = 0;
    GLuint m_View = 0;
    Device* m_Device = nullptr;
};

class RenderTargetView final : public DeviceChild<ID3D11RenderTargetView, ID3D11View>
{
public:
    static HRESULT Validate(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                            D3D11_RENDER_TARGET_VIEW_DESC& outDesc);
    RenderTargetView(Texture2D& texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc);

    void GetResource(ID3D11Resource** resource) override;
    void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) override { *desc = m_Desc; }

    Texture2D& Texture() const { return *m_Texture.Get(); }
    GLuint GlTexture() const { return m_Alias.Name(); }
    GLint Level() const { return GLint(m_Desc.Texture2D.MipSlice); }

private:
    Ref<Texture2D> m_Texture;
    D3D11_RENDER_TARGET_VIEW_DESC m_Desc;
    TextureAlias m_Alias;
};

class DepthStencilView final : public DeviceChild<ID3D11DepthStencilView, ID3D11View>
{
public:
    static HRESULT Validate(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                            D3D11_DEPTH_STENCIL_VIEW_DESC& outDesc);
    DepthStencilView(Texture2D& texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc);

    void GetResource(ID3D11Resource** resource) override;
    void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) override { *desc = m_Desc; }

    Texture2D& Texture() const { return *m_Texture.Get(); }
    GLuint GlTexture() const { return m_Texture->Name(); }
    GLint Level() const { return GLint(m_Desc.Texture2D.MipSlice); }

private:
    Ref<Texture2D> m_Texture;
    D3D11_DEPTH_STENCIL_VIEW_DESC m_Desc;
};

class ShaderResourceView final : public DeviceChild<ID3D11ShaderResourceView, ID3D11View>
{
public:
    static HRESULT Validate(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                            D3D11_SHADER_RESOURCE_VIEW_DESC& outDesc);
    ShaderResourceView(ID3D11Resource& resource, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);

    void GetResource(ID3D11Resource** resource) override;
    void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override { *desc = m_Desc; }

    // Texture views: the GL texture to sample and the texture it shows.
    GLuint GlTexture() const { return m_Alias->Name(); }
    Texture2D* Texture() const { return m_Texture; }
    // Buffer views: the storage range.
    Buffer* BufferResource() const { return m_Buffer; }
    GLintptr Offset() const { return m_Offset; }
    GLsizeiptr Size() const { return m_Size; }

private:
    Ref<ID3D11Resource> m_Resource;
    Texture2D* m_Texture = nullptr;
    Buffer* m_Buffer = nullptr;
    D3D11_SHADER_RESOURCE_VIEW_DESC m_Desc;
    std::optional<TextureAlias> m_Alias;
    GLintptr m_Offset = 0;
    GLsizeiptr m_Size = 0;
};

class UnorderedAccessView final : public DeviceChild<ID3D11UnorderedAccessView, ID3D11View>
{
public:
    static HRESULT Validate(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                            D3D11_UNORDERED_ACCESS_VIEW_DESC& outDesc);
    UnorderedAccessView(Buffer& buffer, const D3D11_UNORDERED_ACCESS_VIEW_DESC& desc);

    void GetResource(ID3D11Resource** resource) override;
    void GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) override { *desc = m_Desc; }

    Buffer& BufferResource() const { return *m_Buffer.Get(); }
    GLintptr Offset() const { return m_Offset; }
    GLsizeiptr Size() const { return m_Size; }

private:
    Ref<Buffer> m_Buffer;
    D3D11_UNORDERED_ACCESS_VIEW_DESC m_Desc;
    GLintptr m_Offset = 0;
    GLsizeiptr m_Size = 0;
};

// The layer's object behind an interface pointer of its own making, or null.
Texture2D* AsTexture(ID3D11Resource* resource);
Buffer* AsBuffer(ID3D11Resource* resource);
}
