/*
 * Creates, hands out and clears pairs of views, one for depth writes and one for shader reads,
 * each pair sharing a single texture so that depth drawn in one pass can be sampled in a later
 * one. The slots are allocated together and freed together, and a resize does both in turn, so
 * view pointers fetched before it must be fetched again. The getters return null for a slot
 * without views, and clearing such a slot does nothing.
 */
#include "ZRV_Engine/DepthTextureManager.h"

#include "ZRV_Engine/SafeRelease.h"

#include <cstdio>
#include <cstdlib>

namespace ZRV_CORE
{
namespace
{
// Aborting here lets the code after each creation call use the new object without a null test.
void Require(HRESULT result, const char* step)
{
    if (FAILED(result))
    {
        std::fprintf(stderr, "Depth texture creation failed: %s\n", step);
        std::abort();
    }
}
}

void DepthTextureManager::CreateDepthTexture(ID3D11Device* device, UINT width, UINT height, DepthSlot& slot)
{
    D3D11_TEXTURE2D_DESC textureDesc;
    ZeroMemory(&textureDesc, sizeof(textureDesc));
    textureDesc.Width = width;
    textureDesc.Height = height;
    textureDesc.MipLevels = 1;
    textureDesc.ArraySize = 1;
    // Typeless because the same 32 bits are viewed as D32_FLOAT for depth writes and as R32_FLOAT
    // in shaders; a texture typed D32_FLOAT could not carry the shader resource flag.
    textureDesc.Format = DXGI_FORMAT_R32_TYPELESS;
    textureDesc.SampleDesc.Count = 1;
    textureDesc.SampleDesc.Quality = 0;
    textureDesc.Usage = D3D11_USAGE_DEFAULT;
    textureDesc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
    textureDesc.CPUAccessFlags = 0;
    textureDesc.MiscFlags = 0;
    ID3D11Texture2D* texture = nullptr;
    Require(device->CreateTexture2D(&textureDesc, NULL, &texture), "CreateTexture2D");

    D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc;
    ZeroMemory(&dsvDesc, sizeof(dsvDesc));
    dsvDesc.Format = DXGI_FORMAT_D32_FLOAT;
    dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    dsvDesc.Texture2D.MipSlice = 0;
    Require(device->CreateDepthStencilView(texture, &dsvDesc, &slot.DepthStencilView), "CreateDepthStencilView");

    D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc;
    ZeroMemory(&srvDesc, sizeof(srvDesc));
    srvDesc.Format = DXGI_FORMAT_R32_FLOAT;
    srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    srvDesc.Texture2D.MostDetailedMip = 0;
    srvDesc.Texture2D.MipLevels = 1;
    Require(device->CreateShaderResourceView(texture, &srvDesc, &slot.ShaderResourceView),
            "CreateShaderResourceView");
    // The views hold the texture from here on.
    texture->Release();
}

void DepthTextureManager::CreateDepthTextures(ID3D11Device* device, float width, float height)
{
    // NoDepth gets a slot as well, whose two views stay null. Old pointers are overwritten here,
    // so DestroyDepthTextures has to run before a second call.
    for (DepthSlot*& slot : m_Slots)
        slot = new DepthSlot;
    // The conversion drops any fraction: a width of 1279.5 makes a texture 1279 texels wide.
    CreateDepthTexture(device, UINT(width), UINT(height), *m_Slots[SceneDepth]);
    CreateDepthTexture(device, 1024, 1024, *m_Slots[ShadowDepth]);
}

void DepthTextureManager::DestroyDepthTextures()
{
    for (DepthSlot*& slot : m_Slots)
    {
        if (!slot)
            continue;
        SafeRelease(slot->DepthStencilView);
        SafeRelease(slot->ShaderResourceView);
        delete slot;
        // The null lets a repeated destroy skip this slot.
        slot = nullptr;
    }
}

void DepthTextureManager::ResizeDepthBuffer(ID3D11Device* device, float width, float height)
{
    // The shadow map is rebuilt along with the scene depth, though its size does not change.
    DestroyDepthTextures();
    CreateDepthTextures(device, width, height);
}

void DepthTextureManager::ClearDepthStencilView(ID3D11DeviceContext* context, DepthTextureEnum slot,
                                                UINT clearFlags, float depth, UINT8 stencil)
{
    if (ID3D11DepthStencilView* view = GetDepthStencilView(slot))
        context->ClearDepthStencilView(view, clearFlags, depth, stencil);
}

ID3D11ShaderResourceView* DepthTextureManager::GetDepthShaderResourceView(DepthTextureEnum slot) const
{
    return m_Slots[slot] ? m_Slots[slot]->ShaderResourceView : nullptr;
}

ID3D11DepthStencilView* DepthTextureManager::GetDepthStencilView(DepthTextureEnum slot) const
{
    return m_Slots[slot] ? m_Slots[slot]->DepthStencilView : nullptr;
}
}
