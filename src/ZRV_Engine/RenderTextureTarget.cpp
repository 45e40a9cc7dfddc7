/*
 * Builds, binds, clears and frees one colour target, either from a texture description or from the
 * swap chain's back buffer. Creation fills the texture, views and viewport that the bind and clear
 * calls use without checking, so it has to come first. It also overwrites the old pointers, so an
 * existing target goes through DestroyRenderTarget before it is created again.
 */
#include "ZRV_Engine/RenderTextureTarget.h"

#include "ZRV_Engine/SafeRelease.h"

#include <cstdio>
#include <cstdlib>

namespace ZRV_CORE
{
namespace
{
// Aborts instead of returning an error, so a creation call that returns has made everything it
// asked for.
void Require(HRESULT result, const char* step)
{
    if (FAILED(result))
    {
        std::fprintf(stderr, "Render target creation failed: %s\n", step);
        std::abort();
    }
}
}

void RenderTextureTarget::CreateRenderTarget(ID3D11Device* device, const D3D11_RENDER_TARGET_VIEW_DESC& rtvDesc,
                                             const D3D11_SHADER_RESOURCE_VIEW_DESC& srvDesc,
                                             const D3D11_TEXTURE2D_DESC& textureDesc, float width, float height)
{
    m_Width = width;
    m_Height = height;
    Require(device->CreateTexture2D(&textureDesc, NULL, &m_Texture), "CreateTexture2D");
    Require(device->CreateRenderTargetView(m_Texture, &rtvDesc, &m_RenderTargetView), "CreateRenderTargetView");
    Require(device->CreateShaderResourceView(m_Texture, &srvDesc, &m_ShaderResourceView),
            "CreateShaderResourceView");
    CreateViewport(width, height);
}

void RenderTextureTarget::CreateRenderTarget(ID3D11Device* device, IDXGISwapChain* swapChain, float width,
                                             float height)
{
    m_Width = width;
    m_Height = height;
    // GetBuffer adds a reference to the back buffer, which must be released through
    // DestroyRenderTarget before the swap chain can resize its buffers.
    Require(swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (void**)&m_Texture), "GetBuffer");
    // With no description, the view takes the back buffer's own format.
    Require(device->CreateRenderTargetView(m_Texture, NULL, &m_RenderTargetView), "CreateRenderTargetView");
    CreateViewport(width, height);
}

void RenderTextureTarget::CreateViewport(float width, float height)
{
    // Heap-allocated and owned here; DestroyRenderTarget deletes it.
    m_Viewport = new D3D11_VIEWPORT;
    m_Viewport->TopLeftX = 0.0f;
    m_Viewport->TopLeftY = 0.0f;
    m_Viewport->Width = width;
    m_Viewport->Height = height;
    m_Viewport->MinDepth = 0.0f;
    m_Viewport->MaxDepth = 1.0f;
}

void RenderTextureTarget::DestroyRenderTarget()
{
    SafeRelease(m_Texture);
    SafeRelease(m_ShaderResourceView);
    SafeRelease(m_RenderTargetView);
    delete m_Viewport;
    m_Viewport = nullptr;
    // Borrowed, so it is forgotten and not released; the owner has to attach a depth view again
    // after the next creation.
    m_DepthStencilView = nullptr;
}

void RenderTextureTarget::SetRenderTarget(ID3D11DeviceContext* context)
{
    // Binding one view also unbinds the colour targets in the other slots.
    context->OMSetRenderTargets(1, &m_RenderTargetView, m_DepthStencilView);
    // Direct3D keeps the viewport apart from the target, so one left by a target of another size
    // would otherwise stay in force.
    SetViewPort(context);
}

void RenderTextureTarget::SetViewPort(ID3D11DeviceContext* context)
{
    context->RSSetViewports(1, m_Viewport);
}

void RenderTextureTarget::ClearRenderTarget(ID3D11DeviceContext* context, float r, float g, float b, float a)
{
    const FLOAT colour[4] = {r, g, b, a};
    context->ClearRenderTargetView(m_RenderTargetView, colour);
    // A depth view attached to several targets is wiped by a clear of any one of them.
    if (m_DepthStencilView)
        context->ClearDepthStencilView(m_DepthStencilView, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}
}
