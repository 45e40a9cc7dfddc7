/*
 * Checks and builds the views through which textures and buffers are bound. Each Validate turns
 * the caller's optional description into a complete outDesc, and the matching constructor relies
 * on that result without checking again. Texture views for colour targets and shaders go through
 * TextureAlias, which makes a GL texture view only when format or mip range differ from the
 * texture itself. Buffer views reduce to a byte offset and size.
 */
#include "D3D11/Views.h"

namespace Vireo::D3D11
{
namespace
{
// Every resource interface the layer hands out is one of its own classes,
// so the dimension tells which.
D3D11_RESOURCE_DIMENSION DimensionOf(ID3D11Resource* resource)
{
    // Stays UNKNOWN for a null resource, so AsTexture and AsBuffer return null for null.
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    if (resource)
        resource->GetType(&dimension);
    return dimension;
}

// A view format must be the resource's own or share its typeless family.
const FormatInfo* ViewFormat(const Texture2D& texture, DXGI_FORMAT viewFormat)
{
    const FormatInfo& own = texture.Format();
    // UNKNOWN asks for the resource's own format, which a typeless resource cannot supply.
    if (viewFormat == DXGI_FORMAT_UNKNOWN)
        return own.Has(k_FormatTypeless) ? nullptr : &own;
    const FormatInfo* format = FindFormat(viewFormat);
    if (!format || format->Has(k_FormatTypeless) || format->family != own.family)
        return nullptr;
    return format;
}

// The added reference belongs to the caller, who must release it.
void AddReference(ID3D11Resource* resource, ID3D11Resource** out)
{
    resource->AddRef();
    *out = resource;
}
}

Texture2D* AsTexture(ID3D11Resource* resource)
{
    // The downcast is valid only because the dimension has been checked first.
    return DimensionOf(resource) == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? static_cast<Texture2D*>(resource) : nullptr;
}

Buffer* AsBuffer(ID3D11Resource* resource)
{
    return DimensionOf(resource) == D3D11_RESOURCE_DIMENSION_BUFFER ? static_cast<Buffer*>(resource) : nullptr;
}

// Keeps the texture's name and not a reference, so whoever owns the alias must keep the texture
// alive.
TextureAlias::TextureAlias(Texture2D& texture, GLenum internalFormat, UINT firstLevel, UINT levels)
    : m_Texture(texture.Name()), m_Device(&texture.Owner())
{
    // Same format and full mip range: the texture's own name serves and no view is made.
    if (internalFormat == texture.InternalFormat() && firstLevel == 0 && levels == texture.Levels())
        return;
    // glTextureView needs a name that has never been given a target, so glCreateTextures would not
    // do here.
    glGenTextures(1, &m_View);
    glTextureView(m_View, GL_TEXTURE_2D, texture.Name(), internalFormat, firstLevel, levels, 0, 1);
    // Swizzle is separate state on each view, so the unused X channel has to be made to read as 1
    // here.
    if (texture.Desc().Format == DXGI_FORMAT_B8G8R8X8_UNORM)
        glTextureParameteri(m_View, GL_TEXTURE_SWIZZLE_A, GL_ONE);
}

TextureAlias::~TextureAlias()
{
    if (!m_View)
        return;
    m_Device->MakeCurrent();
    // Comes before the delete, since GL can reuse the freed name for another texture.
    m_Device->Context().ForgetTexture(m_View);
    glDeleteTextures(1, &m_View);
}

// With no description the view covers mip 0 in the texture's own format. On failure outDesc may be
// partly filled, so callers must go by the result.
HRESULT RenderTargetView::Validate(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   D3D11_RENDER_TARGET_VIEW_DESC& outDesc)
{
    Texture2D* texture = AsTexture(resource);
    if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_RENDER_TARGET))
        return E_INVALIDARG;
    outDesc = {};
    outDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    if (desc)
    {
        if (desc->ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2D || desc->Texture2D.MipSlice >= texture->Levels())
            return E_INVALIDARG;
        outDesc = *desc;
    }
    const FormatInfo* format = ViewFormat(*texture, outDesc.Format);
    if (!format || !format->Has(k_FormatRenderable))
        return E_INVALIDARG;
    // Replaces UNKNOWN with the real format; the constructor dereferences FindFormat's result and
    // depends on this.
    outDesc.Format = format->format;
    return S_OK;
}

// The alias starts at level 0 and spans all levels, so MipSlice means the same level in it as in
// the texture.
RenderTargetView::RenderTargetView(Texture2D& texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc)
    : DeviceChild(texture.Owner()), m_Texture(&texture), m_Desc(desc),
      m_Alias(texture, FindFormat(desc.Format)->internalFormat, 0, texture.Levels())
{
}

void RenderTargetView::GetResource(ID3D11Resource** resource)
{
    AddReference(m_Texture.Get(), resource);
}

HRESULT DepthStencilView::Validate(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   D3D11_DEPTH_STENCIL_VIEW_DESC& outDesc)
{
    Texture2D* texture = AsTexture(resource);
    if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_DEPTH_STENCIL))
        return E_INVALIDARG;
    outDesc = {};
    outDesc.Format = DXGI_FORMAT_D32_FLOAT;
    outDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    if (desc)
    {
        // Read-only depth views are not offered.
        if (desc->ViewDimension != D3D11_DSV_DIMENSION_TEXTURE2D || desc->Flags != 0 ||
            desc->Texture2D.MipSlice >= texture->Levels())
            return E_INVALIDARG;
        // UNKNOWN is accepted only if the texture itself is D32_FLOAT; a typeless texture has to
        // be viewed with the format spelled out.
        if (desc->Format != DXGI_FORMAT_D32_FLOAT &&
            !(desc->Format == DXGI_FORMAT_UNKNOWN && texture->Desc().Format == DXGI_FORMAT_D32_FLOAT))
            return E_INVALIDARG;
        // Only the mip slice is taken over, so the stored format stays D32_FLOAT even when the
        // caller passed UNKNOWN.
        outDesc.Texture2D = desc->Texture2D;
    }
    else if (texture->Desc().Format != DXGI_FORMAT_D32_FLOAT)
    {
        return E_INVALIDARG;
    }
    return S_OK;
}

DepthStencilView::DepthStencilView(Texture2D& texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc)
    : DeviceChild(texture.Owner()), m_Texture(&texture), m_Desc(desc)
{
}

void DepthStencilView::GetResource(ID3D11Resource** resource)
{
    AddReference(m_Texture.Get(), resource);
}

HRESULT ShaderResourceView::Validate(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     D3D11_SHADER_RESOURCE_VIEW_DESC& outDesc)
{
    outDesc = {};
    if (Buffer* buffer = AsBuffer(resource))
    {
        // Only structured buffers have shader views here (typed and raw
        // buffer views are not offered).
        const D3D11_BUFFER_DESC& bufferDesc = buffer->Desc();
        // A buffer view needs a description, because there is no default element range.
        if (!desc || !(bufferDesc.BindFlags & D3D11_BIND_SHADER_RESOURCE) || !buffer->IsStructured())
            return E_INVALIDARG;
        if (desc->ViewDimension != D3D11_SRV_DIMENSION_BUFFER || desc->Format != DXGI_FORMAT_UNKNOWN)
            return E_INVALIDARG;
        const uint64_t elements = bufferDesc.ByteWidth / bufferDesc.StructureByteStride;
        // The sum is made in 64 bits so that a huge FirstElement cannot wrap round. A 256-byte
        // buffer with stride 16 has 16 elements: first 12 with count 4 fits, count 5 does not.
        if (desc->Buffer.NumElements == 0 || uint64_t(desc->Buffer.FirstElement) + desc->Buffer.NumElements > elements)
            return E_INVALIDARG;
        outDesc = *desc;
        return S_OK;
    }
    Texture2D* texture = AsTexture(resource);
    if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return E_INVALIDARG;
    outDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // The default is every level, starting at the most detailed.
    outDesc.Texture2D = {0, texture->Levels()};
    if (desc)
    {
        if (desc->ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D)
            return E_INVALIDARG;
        const UINT first = desc->Texture2D.MostDetailedMip;
        if (first >= texture->Levels())
            return E_INVALIDARG;
        // A count of -1 means all remaining levels: with 10 levels and first 3, that is 7.
        const UINT levels = desc->Texture2D.MipLevels == UINT(-1) ? texture->Levels() - first : desc->Texture2D.MipLevels;
        if (levels == 0 || first + levels > texture->Levels())
            return E_INVALIDARG;
        outDesc.Format = desc->Format;
        outDesc.Texture2D = {first, levels};
    }
    const FormatInfo* format = ViewFormat(*texture, outDesc.Format);
    if (!format)
        return E_INVALIDARG;
    // The depth storage is read through its float view only.
    if (texture->IsDepth() && format->format != DXGI_FORMAT_R32_FLOAT)
        return E_INVALIDARG;
    outDesc.Format = format->format;
    return S_OK;
}

// After Validate the resource is either a texture or a structured buffer, so exactly one of the
// two casts gives an object.
ShaderResourceView::ShaderResourceView(ID3D11Resource& resource, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
    : DeviceChild(AsTexture(&resource) ? AsTexture(&resource)->Owner() : AsBuffer(&resource)->Owner()),
      m_Resource(&resource), m_Texture(AsTexture(&resource)), m_Buffer(AsBuffer(&resource)), m_Desc(desc)
{
    if (m_Buffer)
    {
        const UINT stride = m_Buffer->Desc().StructureByteStride;
        // Widened before multiplying. First element 12 and count 4 at stride 16 give offset 192
        // and size 64.
        m_Offset = GLintptr(desc.Buffer.FirstElement) * stride;
        m_Size = GLsizeiptr(desc.Buffer.NumElements) * stride;
        return;
    }
    // Validate demands R32_FLOAT for depth textures, but GL cannot reinterpret depth storage as a
    // colour format, so the alias keeps the depth format.
    const GLenum internalFormat =
        m_Texture->IsDepth() ? m_Texture->InternalFormat() : FindFormat(desc.Format)->internalFormat;
    // Built only here, so a buffer view has no alias.
    m_Alias.emplace(*m_Texture, internalFormat, desc.Texture2D.MostDetailedMip, desc.Texture2D.MipLevels);
}

void ShaderResourceView::GetResource(ID3D11Resource** resource)
{
    AddReference(m_Resource.Get(), resource);
}

HRESULT UnorderedAccessView::Validate(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                      D3D11_UNORDERED_ACCESS_VIEW_DESC& outDesc)
{
    // Structured buffers only; append and counter flags are not offered.
    Buffer* buffer = AsBuffer(resource);
    // Like a buffer's shader view, this needs an explicit description, and the buffer must have
    // been created for unordered access.
    if (!buffer || !desc || !buffer->IsStructured() || !(buffer->Desc().BindFlags & D3D11_BIND_UNORDERED_ACCESS))
        return E_INVALIDARG;
    if (desc->ViewDimension != D3D11_UAV_DIMENSION_BUFFER || desc->Format != DXGI_FORMAT_UNKNOWN ||
        desc->Buffer.Flags != 0)
        return E_INVALIDARG;
    const uint64_t elements = buffer->Desc().ByteWidth / buffer->Desc().StructureByteStride;
    // Same range rule as for shader views: at least one element, with the end computed in 64 bits.
    if (desc->Buffer.NumElements == 0 || uint64_t(desc->Buffer.FirstElement) + desc->Buffer.NumElements > elements)
        return E_INVALIDARG;
    outDesc = *desc;
    return S_OK;
}

UnorderedAccessView::UnorderedAccessView(Buffer& buffer, const D3D11_UNORDERED_ACCESS_VIEW_DESC& desc)
    : DeviceChild(buffer.Owner()), m_Buffer(&buffer), m_Desc(desc)
{
    const UINT stride = buffer.Desc().StructureByteStride;
    // Turns elements into bytes: first element 2 at stride 32 starts at byte 64.
    m_Offset = GLintptr(desc.Buffer.FirstElement) * stride;
    m_Size = GLsizeiptr(desc.Buffer.NumElements) * stride;
}

void UnorderedAccessView::GetResource(ID3D11Resource** resource)
{
    AddReference(m_Buffer.Get(), resource);
}
}
