#pragma once

#include "D3D11/D3D11.h"
#include "D3D11/DXGI.h"

namespace ZRV_CORE
{
// One colour target: texture, its views, a borrowed depth view and its viewport.
class RenderTextureTarget
{
public:
    // Ends the process when the texture or a view cannot be made.
    void CreateRenderTarget(ID3D11Device* device, const D3D11_RENDER_TARGET_VIEW_DESC& rtvDesc,
                            const D3D11_SHADER_RESOURCE_VIEW_DESC& srvDesc, const D3D11_TEXTURE2D_DESC& textureDesc,
                            float width, float height);
    // The swap chain's back buffer: no shader-resource view.
    void CreateRenderTarget(ID3D11Device* device, IDXGISwapChain* swapChain, float width, float height);
    void DestroyRenderTarget();
    void SetRenderTarget(ID3D11DeviceContext* context);
    void SetViewPort(ID3D11DeviceContext* context);
    // Also clears an attached depth view (depth 1, stencil 0).
    void ClearRenderTarget(ID3D11DeviceContext* context, float r, float g, float b, float a);

    ID3D11Texture2D* GetTexture() const { return m_Texture; }
    ID3D11ShaderResourceView* GetShaderResourceView() const { return m_ShaderResourceView; }
    ID3D11RenderTargetView* GetRenderTargetView() const { return m_RenderTargetView; }
    ID3D11DepthStencilView* GetDepthStencilView() const { return m_DepthStencilView; }
    void SetDepthStencilView(ID3D11DepthStencilView* view) { m_DepthStencilView = view; }
    float GetTextureWidth() const { return m_Width; }
    float GetTextureHeight() const { return m_Height; }
    const D3D11_VIEWPORT* GetViewport() const { return m_Viewport; }

private:
    void CreateViewport(float width, float height);

    float m_Width = 0.0f;
    float m_Height = 0.0f;
    ID3D11Texture2D* m_Texture = nullptr;
    ID3D11RenderTargetView* m_RenderTargetView = nullptr;
    ID3D11ShaderResourceView* m_ShaderResourceView = nullptr;
    ID3D11DepthStencilView* m_DepthStencilView = nullptr;
    D3D11_VIEWPORT* m_Viewport = nullptr;
};
}
