/*
 * Builds one immutable depth-stencil state per enum value up front, then binds them by index on
 * request. The last bound index is remembered so that repeated requests cost no context call.
 * Creation has to come before the first bind, and destruction resets the remembered index.
 */
#include "ZRV_Engine/DepthStateManager.h"

#include "ZRV_Engine/SafeRelease.h"

#include <cstdio>
#include <cstdlib>

namespace ZRV_CORE
{
void DepthStateManager::CreateDepthStates(ID3D11Device* device)
{
    D3D11_DEPTH_STENCIL_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.StencilReadMask = 0xFF;
    desc.StencilWriteMask = 0xFF;
    desc.FrontFace.StencilFailOp = D3D11_STENCIL_OP_KEEP;
    // Depth failures count up on front faces and down on back faces; the ALWAYS function means
    // stencil never rejects a pixel.
    desc.FrontFace.StencilDepthFailOp = D3D11_STENCIL_OP_INCR;
    desc.FrontFace.StencilPassOp = D3D11_STENCIL_OP_KEEP;
    desc.FrontFace.StencilFunc = D3D11_COMPARISON_ALWAYS;
    desc.BackFace.StencilFailOp = D3D11_STENCIL_OP_KEEP;
    desc.BackFace.StencilDepthFailOp = D3D11_STENCIL_OP_DECR;
    desc.BackFace.StencilPassOp = D3D11_STENCIL_OP_KEEP;
    desc.BackFace.StencilFunc = D3D11_COMPARISON_ALWAYS;

    struct Row
    {
        BOOL depth;
        D3D11_DEPTH_WRITE_MASK write;
        D3D11_COMPARISON_FUNC comparison;
        BOOL stencil;
    };
    // Row order is the enum order: ds_DepthEqual (3) picks the fourth row, which tests EQUAL
    // without writing depth.
    const Row rows[DepthStateCount] = {
        {FALSE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS, FALSE},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, TRUE},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS, TRUE},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_EQUAL, TRUE},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS_EQUAL, TRUE},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_GREATER, TRUE},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_GREATER_EQUAL, TRUE},
    };
    for (int i = 0; i < DepthStateCount; ++i)
    {
        desc.DepthEnable = rows[i].depth;
        desc.DepthWriteMask = rows[i].write;
        desc.DepthFunc = rows[i].comparison;
        desc.StencilEnable = rows[i].stencil;
        if (FAILED(device->CreateDepthStencilState(&desc, &m_States[i])))
        {
            std::fprintf(stderr, "Depth-stencil state %d could not be created\n", i);
            std::abort();
        }
    }
}

void DepthStateManager::DestroyDepthStates()
{
    for (ID3D11DepthStencilState*& state : m_States)
        SafeRelease(state);
    // Matches no enum value, so the next SetDepthState cannot be skipped.
    m_Current = -1;
}

void DepthStateManager::SetDepthState(ID3D11DeviceContext* context, DepthStateEnum state)
{
    // Holds only while depth states are bound through this method; a direct bind would leave
    // m_Current stale.
    if (m_Current == state)
        return;
    context->OMSetDepthStencilState(m_States[state], 1);
    m_Current = state;
}
}
