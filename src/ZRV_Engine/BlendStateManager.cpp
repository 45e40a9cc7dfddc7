/*
 * Creates three blend states from one descriptor, edited between calls, and binds them on request.
 * m_Current remembers the last bind so that repeats are skipped, which holds only while nothing
 * else changes the context's blend state; after such a change Invalidate must be called.
 */
#include "ZRV_Engine/BlendStateManager.h"

#include "ZRV_Engine/SafeRelease.h"

namespace ZRV_CORE
{
void BlendStateManager::CreateBlendStates(ID3D11Device* device)
{
    D3D11_BLEND_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.AlphaToCoverageEnable = FALSE;
    desc.IndependentBlendEnable = FALSE;
    D3D11_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
    target.BlendEnable = TRUE;
    target.SrcBlend = D3D11_BLEND_SRC_ALPHA;
    // Source 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5.
    target.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    target.BlendOp = D3D11_BLEND_OP_ADD;
    target.SrcBlendAlpha = D3D11_BLEND_ONE;
    target.DestBlendAlpha = D3D11_BLEND_ONE;
    target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    device->CreateBlendState(&desc, &m_States[bs_Alpha]);

    // The source is still scaled by its alpha, so the same pixel gives 0.2 + 0.4 = 0.6.
    target.DestBlend = D3D11_BLEND_ONE;
    device->CreateBlendState(&desc, &m_States[bs_Additive]);

    target.BlendEnable = FALSE;
    device->CreateBlendState(&desc, &m_States[bs_Opaque]);
}

void BlendStateManager::DestroyBlendStates()
{
    for (ID3D11BlendState*& state : m_States)
        SafeRelease(state);
    // Makes the first request after a re-creation bind instead of being skipped.
    m_Current = -1;
}

void BlendStateManager::SetBlendState(ID3D11DeviceContext* context, BlendStateEnum state)
{
    if (m_Current == state)
        return;
    const FLOAT factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->OMSetBlendState(m_States[state], factor, 0xFFFFFFFF);
    m_Current = state;
}
}
