/*
 * Creates Direct3D shader resource views from image files, image bytes or raw pixels, and holds
 * one at a time. Each loader builds its new view in a local variable and passes it to SetView only
 * on success, so a failed load keeps the previous texture usable. The overloads without a device
 * borrow the renderer's and share the same path.
 */
#include "ZRV_Engine/TextureResource.h"

#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderSystem.h"

#include "D3D11/D3D11.h"
#include "D3DX11/D3DX11.h"

namespace ZRV_CORE
{
using ZRV_Engine::ResourceError;
using ZRV_Engine::ResourceOk;
using ZRV_Engine::ResourceResult;

TextureResource::~TextureResource()
{
    SetView(nullptr);
}

// Takes over the caller's reference without an AddRef and releases the one held before, so a
// pointer fetched earlier from GetShaderResourceView may dangle after a reload.
void TextureResource::SetView(ID3D11ShaderResourceView* view)
{
    if (m_View)
        m_View->Release();
    m_View = view;
}

ResourceResult TextureResource::LoadTexture(ID3D11Device* device, const char* filePath)
{
    ID3D11ShaderResourceView* view = nullptr;
    // Only S_OK counts as success; other non-error codes are refused too.
    if (!device || !filePath ||
        D3DX11CreateShaderResourceViewFromFileA(device, filePath, nullptr, nullptr, &view, nullptr) != S_OK || !view)
        return ResourceError;
    SetView(view);
    return ResourceOk;
}

ResourceResult TextureResource::LoadTextureFromMemory(ID3D11Device* device, const void* data, size_t size)
{
    ID3D11ShaderResourceView* view = nullptr;
    if (!device || !data ||
        D3DX11CreateShaderResourceViewFromMemory(device, data, size, nullptr, nullptr, &view, nullptr) != S_OK ||
        !view)
        return ResourceError;
    SetView(view);
    return ResourceOk;
}

namespace
{
// Returns null when there is no context manager, which the loaders' device check turns into
// ResourceError.
ID3D11Device* RendererDevice()
{
    RenderContextManager* contexts = RenderSystem::GetRenderContextManager();
    return contexts ? contexts->GetDevice() : nullptr;
}
}

ResourceResult TextureResource::LoadTexture(const char* filePath)
{
    return LoadTexture(RendererDevice(), filePath);
}

ResourceResult TextureResource::LoadTextureFromMemory(const void* data, size_t size)
{
    return LoadTextureFromMemory(RendererDevice(), data, size);
}

ResourceResult TextureResource::LoadPixels(ID3D11Device* device, const void* pixels, unsigned width, unsigned height,
                                           unsigned format, unsigned rowPitch)
{
    if (!device || !pixels || width == 0 || height == 0)
        return ResourceError;
    D3D11_TEXTURE2D_DESC desc;
    desc.Width = width;
    desc.Height = height;
    // One mip and one array slice make a single subresource, so one initial data entry is enough.
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT(format);
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    desc.CPUAccessFlags = 0;
    D3D11_SUBRESOURCE_DATA initial;
    initial.pSysMem = pixels;
    // Bytes from one row to the next: 256 pixels of four bytes each need at least 1024.
    initial.SysMemPitch = rowPitch;
    // Direct3D ignores the slice pitch for 2-D textures.
    initial.SysMemSlicePitch = rowPitch * height;
    ID3D11Texture2D* texture = nullptr;
    if (device->CreateTexture2D(&desc, &initial, &texture) != S_OK || !texture)
        return ResourceError;
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc;
    viewDesc.Format = desc.Format;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    viewDesc.Texture2D.MostDetailedMip = 0;
    viewDesc.Texture2D.MipLevels = 1;
    ID3D11ShaderResourceView* view = nullptr;
    // The result is kept rather than tested at once, so that the texture reference is released on
    // failure as well.
    const HRESULT made = device->CreateShaderResourceView(texture, &viewDesc, &view);
    // The view keeps the texture alive.
    texture->Release();
    if (made != S_OK || !view)
        return ResourceError;
    SetView(view);
    return ResourceOk;
}
}
