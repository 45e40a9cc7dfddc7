/*
 * Brackets a draw by scope: the constructor reads the context's state and the destructor sets it
 * back. Only vertex buffer slot 0 and pixel resource slot 0 are covered, so a draw that touches
 * another slot or stage needs it added to both halves. The context itself gets no reference here
 * and must outlive the object.
 */
#include "FontWrapper/ContextState.h"

namespace Vireo::FontWrapper
{
namespace
{
template <class T>
void Drop(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
}

ContextState::ContextState(ID3D11DeviceContext* context) : m_Context(context)
{
    // Each Get that returns an object adds a reference, which keeps it alive while the draw has
    // something else bound. An empty slot yields null, and setting null later empties it again.
    m_Context->IAGetInputLayout(&m_InputLayout);
    m_Context->IAGetVertexBuffers(0, 1, &m_VertexBuffer, &m_Stride, &m_Offset);
    m_Context->IAGetPrimitiveTopology(&m_Topology);
    m_Context->VSGetShader(&m_VertexShader, nullptr, nullptr);
    m_Context->GSGetShader(&m_GeometryShader, nullptr, nullptr);
    m_Context->PSGetShader(&m_PixelShader, nullptr, nullptr);
    m_Context->PSGetShaderResources(0, 1, &m_PixelResource);
    m_Context->OMGetBlendState(&m_Blend, m_BlendFactor, &m_SampleMask);
    m_Context->OMGetDepthStencilState(&m_DepthStencil, &m_StencilRef);
    m_Context->RSGetState(&m_Rasterizer);
}

ContextState::~ContextState()
{
    m_Context->IASetInputLayout(m_InputLayout);
    m_Context->IASetVertexBuffers(0, 1, &m_VertexBuffer, &m_Stride, &m_Offset);
    m_Context->IASetPrimitiveTopology(m_Topology);
    m_Context->VSSetShader(m_VertexShader, nullptr, 0);
    m_Context->GSSetShader(m_GeometryShader, nullptr, 0);
    m_Context->PSSetShader(m_PixelShader, nullptr, 0);
    m_Context->PSSetShaderResources(0, 1, &m_PixelResource);
    m_Context->OMSetBlendState(m_Blend, m_BlendFactor, m_SampleMask);
    m_Context->OMSetDepthStencilState(m_DepthStencil, m_StencilRef);
    m_Context->RSSetState(m_Rasterizer);
    Drop(m_InputLayout);
    Drop(m_VertexBuffer);
    Drop(m_VertexShader);
    Drop(m_GeometryShader);
    Drop(m_PixelShader);
    Drop(m_PixelResource);
    Drop(m_Blend);
    Drop(m_DepthStencil);
    Drop(m_Rasterizer);
}
}
