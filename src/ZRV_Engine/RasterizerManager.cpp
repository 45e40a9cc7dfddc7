/*
 * Creates one immutable rasterizer state for each enum value at start-up and binds them on
 * request. The table in CreateRasterizerStates holds what differs between the states, and each
 * result is stored under its enum value. SetRasterizerState remembers the last bound value, so
 * creation must come before the first request, and code that sets a rasterizer state directly on
 * the context must call Invalidate afterwards.
 */
#include "ZRV_Engine/RasterizerManager.h"

#include "ZRV_Engine/SafeRelease.h"

#include <cstdio>
#include <cstdlib>

namespace ZRV_CORE
{
void RasterizerManager::CreateRasterizerStates(ID3D11Device* device)
{
    struct Row
    {
        RasterizerStatesEnum state;
        D3D11_FILL_MODE fill;
        D3D11_CULL_MODE cull;
        BOOL frontCounterClockwise;
        INT depthBias;
        FLOAT slopeScaledBias;
        BOOL scissor;
        BOOL antialiasedLines;
    };
    // Creation order as the states were designed: 0, 1, 2, 3, 5, 4.
    const Row rows[RasterizerStateCount] = {
        {rs_CullBack, D3D11_FILL_SOLID, D3D11_CULL_BACK, TRUE, 0, 0.0f, FALSE, TRUE},
        {rs_CullNone, D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0.0f, FALSE, TRUE},
        {rs_CullNoneScissor, D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0.0f, TRUE, TRUE},
        {rs_CullFront, D3D11_FILL_SOLID, D3D11_CULL_FRONT, TRUE, 0, 0.0f, FALSE, TRUE},
        {rs_Wireframe, D3D11_FILL_WIREFRAME, D3D11_CULL_NONE, FALSE, 0, 0.0f, FALSE, FALSE},
        {rs_ShadowBias, D3D11_FILL_SOLID, D3D11_CULL_FRONT, TRUE, 1, 1.0f, FALSE, TRUE},
        {rs_CullFrontScissor, D3D11_FILL_SOLID, D3D11_CULL_FRONT, TRUE, 0, 0.0f, TRUE, TRUE},
    };
    D3D11_RASTERIZER_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    // These three settings are shared by all the states; a clamp of 0 puts no limit on the depth
    // bias.
    desc.DepthBiasClamp = 0.0f;
    desc.DepthClipEnable = TRUE;
    desc.MultisampleEnable = TRUE;
    for (const Row& row : rows)
    {
        desc.FillMode = row.fill;
        desc.CullMode = row.cull;
        desc.FrontCounterClockwise = row.frontCounterClockwise;
        desc.DepthBias = row.depthBias;
        desc.SlopeScaledDepthBias = row.slopeScaledBias;
        desc.ScissorEnable = row.scissor;
        desc.AntialiasedLineEnable = row.antialiasedLines;
        // The slot comes from the row's own state value, so the rows may stand in any order, but
        // each enum value needs exactly one row or its slot stays null.
        if (FAILED(device->CreateRasterizerState(&desc, &m_States[row.state])))
        {
            std::fprintf(stderr, "Rasterizer state %d could not be created\n", int(row.state));
            std::abort();
        }
    }
}

void RasterizerManager::DestroyRasterizerStates()
{
    for (ID3D11RasterizerState*& state : m_States)
        SafeRelease(state);
    // No enum value equals -1, so the next request binds a state again even if it names the one
    // used last.
    m_Current = -1;
}

void RasterizerManager::SetRasterizerState(ID3D11DeviceContext* context, RasterizerStatesEnum state)
{
    if (m_Current == state)
        return;
    context->RSSetState(m_States[state]);
    m_Current = state;
}
}
