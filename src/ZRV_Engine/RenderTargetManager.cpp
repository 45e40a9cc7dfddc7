/*
 * Owns the textures the renderer draws into, one object per enum value, and forwards binding,
 * clearing and queries to them. Creation first allocates the objects, then wraps the swap chain's
 * back buffer, then makes the other textures in full, half and double size. Callers name a target
 * by its enum value, which is an index into m_Targets; a swap changes what two of the names refer
 * to. Everything but creation and destruction needs the targets to exist.
 */
#include "ZRV_Engine/RenderTargetManager.h"

#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderSystem.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ZRV_CORE
{
void RenderTargetManager::CreateRenderTargets(ID3D11Device* device, IDXGISwapChain* swapChain, float width,
                                              float height)
{
    // The slots are overwritten without a delete, so an earlier set must have gone through
    // DestroyRenderTargets first.
    AllocRenderTargets();
    // This one takes its texture from the swap chain; the overload called next describes the
    // textures of the others.
    m_Targets[BackBufferTarget]->CreateRenderTarget(device, swapChain, width, height);
    CreateRenderTargets(device, width, height);
}

void RenderTargetManager::AllocRenderTargets()
{
    for (RenderTextureTarget*& target : m_Targets)
        target = new RenderTextureTarget;
}

void RenderTargetManager::CreateRenderTargets(ID3D11Device* device, float width, float height)
{
    D3D11_TEXTURE2D_DESC textureDesc;
    // Zeroes the fields not set below; the two view descriptions get the same treatment.
    ZeroMemory(&textureDesc, sizeof(textureDesc));
    textureDesc.Width = UINT(width);
    textureDesc.Height = UINT(height);
    textureDesc.MipLevels = 1;
    textureDesc.ArraySize = 1;
    textureDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    textureDesc.SampleDesc.Count = 1;
    textureDesc.SampleDesc.Quality = 0;
    textureDesc.Usage = D3D11_USAGE_DEFAULT;
    // Both flags are needed: one pass draws into the texture and a later one reads it in a shader.
    textureDesc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    textureDesc.CPUAccessFlags = 0;
    textureDesc.MiscFlags = 0;

    D3D11_RENDER_TARGET_VIEW_DESC rtvDesc;
    ZeroMemory(&rtvDesc, sizeof(rtvDesc));
    // Both views take the texture's format, so a change above carries over to them.
    rtvDesc.Format = textureDesc.Format;
    rtvDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    rtvDesc.Texture2D.MipSlice = 0;

    D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc;
    ZeroMemory(&srvDesc, sizeof(srvDesc));
    srvDesc.Format = textureDesc.Format;
    srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    srvDesc.Texture2D.MostDetailedMip = 0;
    srvDesc.Texture2D.MipLevels = 1;

    for (TextureTargetsEnum target : {SceneTarget, GlowTarget, GBufferATarget, AuxiliaryTarget, LightingTarget,
                                      ScratchTargetA, ScratchTargetB, OcclusionTarget})
        m_Targets[target]->CreateRenderTarget(device, rtvDesc, srvDesc, textureDesc, width, height);

    // The texture size is cut to whole pixels, while the size passed to the target keeps its
    // fraction: a height of 769 gives a texture of 384 rows and a passed height of 384.5.
    textureDesc.Width = UINT(width / 2.0f);
    textureDesc.Height = UINT(height / 2.0f);
    for (TextureTargetsEnum target : {HalfTarget0, HalfTarget1, HalfTarget2})
        m_Targets[target]->CreateRenderTarget(device, rtvDesc, srvDesc, textureDesc, width / 2.0f, height / 2.0f);

    // From here on the targets are 16-bit float. All three formats change together, because a view
    // must fit the format of its texture.
    textureDesc.Format = rtvDesc.Format = srvDesc.Format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    // A window of 1280 x 720 gives 2560 x 1440, four times the pixels.
    textureDesc.Width = UINT(width * 2.0f);
    textureDesc.Height = UINT(height * 2.0f);
    m_Targets[DoubleSizeTarget]->CreateRenderTarget(device, rtvDesc, srvDesc, textureDesc, width, height);

    // Only the size goes back to the window's; the float format set above still holds for this
    // target.
    textureDesc.Width = UINT(width);
    textureDesc.Height = UINT(height);
    m_Targets[GBufferBTarget]->CreateRenderTarget(device, rtvDesc, srvDesc, textureDesc, width, height);
}

void RenderTargetManager::DestroyRenderTargets()
{
    for (RenderTextureTarget*& target : m_Targets)
    {
        // Empty slots are skipped, and the slots are nulled below, so calling this twice in a row
        // is harmless.
        if (!target)
            continue;
        target->DestroyRenderTarget();
        delete target;
        target = nullptr;
    }
}

// Rebuilds only the targets and the swap chain. Depth views set on the old targets are gone
// afterwards, and the depth textures keep their size; RenderSystem's own resize takes care of
// both.
void RenderTargetManager::ResizeRenderTarget(ID3D11Device* device, IDXGISwapChain* swapChain, float width,
                                             float height)
{
    // The back buffer has to be released before the swap chain can be resized.
    DestroyRenderTargets();
    RenderSystem::GetRenderContextManager()->ResizeSwapChain(width, height);
    CreateRenderTargets(device, swapChain, width, height);
}

void RenderTargetManager::SetRenderTarget(ID3D11DeviceContext* context, TextureTargetsEnum target)
{
    m_Targets[target]->SetRenderTarget(context);
}

void RenderTargetManager::SetMultipleRenderTargets(ID3D11DeviceContext* context, const TextureTargetsEnum* targets,
                                                   unsigned count)
{
    // The array below has 8 slots, as many as Direct3D 11 binds at once, so a longer list would
    // write past its end.
    if (count > 8)
    {
        std::fprintf(stderr, "SetMultipleRenderTargets: %u targets, at most 8\n", count);
        std::abort();
    }
    // An empty list leaves the current binding as it is; the code below reads targets[0] and needs
    // at least one entry.
    if (count == 0)
        return;
    ID3D11RenderTargetView* views[8] = {};
    for (unsigned i = 0; i < count; ++i)
        views[i] = m_Targets[targets[i]]->GetRenderTargetView();
    // The first target supplies the depth view and the viewport for the whole list, so its order
    // matters and the targets should be of one size.
    context->OMSetRenderTargets(count, views, m_Targets[targets[0]]->GetDepthStencilView());
    m_Targets[targets[0]]->SetViewPort(context);
}

void RenderTargetManager::SetViewPort(ID3D11DeviceContext* context, TextureTargetsEnum target)
{
    m_Targets[target]->SetViewPort(context);
}

void RenderTargetManager::SetDepthStencilView(TextureTargetsEnum target, ID3D11DepthStencilView* view)
{
    m_Targets[target]->SetDepthStencilView(view);
}

void RenderTargetManager::UnbindRenderTargets(ID3D11DeviceContext* context, unsigned count)
{
    // Null views release the slots, and the NULL depth view releases the depth buffer. Direct3D 11
    // does not let a texture be output and shader input at once, so this comes before reading what
    // was drawn. A count above 8 is cut to 8 here, where SetMultipleRenderTargets aborts.
    ID3D11RenderTargetView* views[8] = {};
    context->OMSetRenderTargets(count > 8 ? 8 : count, views, NULL);
}

void RenderTargetManager::ClearRenderTarget(ID3D11DeviceContext* context, TextureTargetsEnum target, float r,
                                            float g, float b, float a)
{
    m_Targets[target]->ClearRenderTarget(context, r, g, b, a);
}

void RenderTargetManager::ClearMultipleRenderTargets(ID3D11DeviceContext* context, const TextureTargetsEnum* targets,
                                                     unsigned count, float r, float g, float b, float a)
{
    // Each target is cleared on its own, without being bound here, so the limit of 8 does not
    // apply; a count of 0 does nothing.
    for (unsigned i = 0; i < count; ++i)
        m_Targets[targets[i]]->ClearRenderTarget(context, r, g, b, a);
}

void RenderTargetManager::SwapRenderTarget(TextureTargetsEnum a, TextureTargetsEnum b)
{
    // Only the pointers change places and no pixels are copied. The size and depth view stay with
    // the object, so they move to the other name too; a second swap of the same pair restores the
    // first state.
    std::swap(m_Targets[a], m_Targets[b]);
}

// Like the getters below, reads the slot without a null test: call it only while the targets
// exist, and fetch the view again after a resize or a swap.
ID3D11ShaderResourceView* RenderTargetManager::GetShaderResourceView(TextureTargetsEnum target) const
{
    return m_Targets[target]->GetShaderResourceView();
}

ID3D11DepthStencilView* RenderTargetManager::GetDepthStencilView(TextureTargetsEnum target) const
{
    return m_Targets[target]->GetDepthStencilView();
}

ID3D11RenderTargetView* RenderTargetManager::GetRenderTargetView(TextureTargetsEnum target) const
{
    return m_Targets[target]->GetRenderTargetView();
}

float RenderTargetManager::GetTextureWidth(TextureTargetsEnum target) const
{
    return m_Targets[target]->GetTextureWidth();
}

float RenderTargetManager::GetTextureHeight(TextureTargetsEnum target) const
{
    return m_Targets[target]->GetTextureHeight();
}
}
