/*
 * Creates the sampler states and binds them to the pixel and geometry stages, skipping binds that
 * would change nothing. Each stage has an array with the state index bound last per slot; Remember
 * compares and updates it and tells the setter whether to call the context. CreateSamplerStates
 * must run before the first bind. The arrays hold only what went through this class, so Invalidate
 * is needed after samplers change by other means.
 */
#include "ZRV_Engine/SamplerStateManager.h"

#include "ZRV_Engine/SafeRelease.h"

#include <cfloat>

namespace ZRV_CORE
{
void SamplerStateManager::CreateSamplerStates(ID3D11Device* device)
{
    // The remembered slots have no initialiser, so this gives them their first value; -1 matches
    // no state.
    Invalidate();
    D3D11_SAMPLER_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.MipLODBias = 0.0f;
    desc.MaxAnisotropy = 1;
    desc.MinLOD = 0.0f;
    desc.MaxLOD = FLT_MAX;
    desc.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    desc.BorderColor[0] = desc.BorderColor[1] = desc.BorderColor[2] = desc.BorderColor[3] = 0.0f;

    // One descriptor serves all states, and each block changes just the fields that differ from
    // the block before, so the order matters.
    desc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    device->CreateSamplerState(&desc, &m_States[ss_PointWrap]);

    desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    device->CreateSamplerState(&desc, &m_States[ss_PointClamp]);

    desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    device->CreateSamplerState(&desc, &m_States[ss_LinearWrap]);

    desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    device->CreateSamplerState(&desc, &m_States[ss_LinearClamp]);

    // Outside the shadow map the border depth is 1.0, so a reference depth of 0.7 passes LESS and
    // counts as lit. This block is last because it changes the comparison and border shared by the
    // others.
    desc.Filter = D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR;
    desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_BORDER;
    desc.ComparisonFunc = D3D11_COMPARISON_LESS;
    desc.BorderColor[0] = desc.BorderColor[1] = desc.BorderColor[2] = desc.BorderColor[3] = 1.0f;
    device->CreateSamplerState(&desc, &m_States[ss_ShadowCompare]);
}

void SamplerStateManager::DestroySamplerStates()
{
    for (ID3D11SamplerState*& state : m_States)
        SafeRelease(state);
    // Without this, a bind after re-creation could be skipped as already done.
    Invalidate();
}

void SamplerStateManager::Invalidate()
{
    for (unsigned i = 0; i < k_SlotCount; ++i)
        m_CurrentPS[i] = m_CurrentGS[i] = -1;
}

// Slot firstSlot + i should hold state + i: binding 2 states from ss_PointClamp (3) at slot 2
// expects 3 and 4 in slots 2 and 3. Slots past the remembered range always need the bind.
bool SamplerStateManager::NeedsBind(int* remembered, unsigned firstSlot, unsigned count, SamplerStateEnum state) const
{
    bool needed = false;
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned slot = firstSlot + i;
        if (slot >= k_SlotCount || remembered[slot] != int(state) + int(i))
            needed = true;
    }
    return needed;
}

void SamplerStateManager::PSSetSamplerState(ID3D11DeviceContext* context, unsigned firstSlot, unsigned count,
                                            SamplerStateEnum state)
{
    if (Remember(m_CurrentPS, firstSlot, count, state))
        context->PSSetSamplers(firstSlot, count, &m_States[state]);
}

void SamplerStateManager::GSSetSamplerState(ID3D11DeviceContext* context, unsigned firstSlot, unsigned count,
                                            SamplerStateEnum state)
{
    if (Remember(m_CurrentGS, firstSlot, count, state))
        context->GSSetSamplers(firstSlot, count, &m_States[state]);
}

bool SamplerStateManager::Remember(int* remembered, unsigned firstSlot, unsigned count, SamplerStateEnum state)
{
    // Keeps the setters from reading past the state array: ss_PointWrap (4) with a count of 2
    // gives 6, more than 5, and is refused.
    if (count == 0 || unsigned(state) + count > SamplerStateCount || !NeedsBind(remembered, firstSlot, count, state))
        return false;
    for (unsigned i = 0; i < count && firstSlot + i < k_SlotCount; ++i)
        remembered[firstSlot + i] = int(state) + int(i);
    return true;
}
}
