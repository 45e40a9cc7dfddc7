#pragma once

// The context state a text draw changes, taken before the draw and put back
// after it, so the renderer's caches of last-bound state stay true.

#include "D3D11/D3D11.h"

namespace Vireo::FontWrapper
{
class ContextState
{
public:
    explicit ContextState(ID3D11DeviceContext* context);
    ~ContextState(); // restores and drops the references it holds

    ContextState(const ContextState&) = delete;
    ContextState& operator=(const ContextState&) = delete;

private:
    ID3D11DeviceContext* m_Context;
    ID3D11InputLayout* m_InputLayout = nullptr;
    ID3D11Buffer* m_VertexBuffer = nullptr;
    UINT m_Stride = 0, m_Offset = 0;
    D3D11_PRIMITIVE_TOPOLOGY m_Topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ID3D11VertexShader* m_VertexShader = nullptr;
    ID3D11GeometryShader* m_GeometryShader = nullptr;
    ID3D11PixelShader* m_PixelShader = nullptr;
    ID3D11ShaderResourceView* m_PixelResource = nullptr;
    ID3D11BlendState* m_Blend = nullptr;
    FLOAT m_BlendFactor[4] = {};
    UINT m_SampleMask = 0xFFFFFFFFu;
    ID3D11DepthStencilState* m_DepthStencil = nullptr;
    UINT m_StencilRef = 0;
    ID3D11RasterizerState* m_Rasterizer = nullptr;
};
}
