#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/SamplerStateEnum.h"

namespace ZRV_CORE
{
// The five sampler states. The state bound last is remembered per stage and
// slot, so a request for the same state on another slot still binds.
class SamplerStateManager
{
public:
    static constexpr unsigned k_SlotCount = 16;

    void CreateSamplerStates(ID3D11Device* device);
    void DestroySamplerStates();
    // Binds `count` consecutive states from `state` at `firstSlot`.
    void PSSetSamplerState(ID3D11DeviceContext* context, unsigned firstSlot, unsigned count, SamplerStateEnum state);
    void GSSetSamplerState(ID3D11DeviceContext* context, unsigned firstSlot, unsigned count, SamplerStateEnum state);
    // The state bound last at a pixel-stage slot, -1 when none.
    int GetCurrentPSState(unsigned slot) const { return slot < k_SlotCount ? m_CurrentPS[slot] : -1; }
    void Invalidate();
    ID3D11SamplerState* GetState(SamplerStateEnum state) const { return m_States[state]; }

private:
    bool NeedsBind(int* remembered, unsigned firstSlot, unsigned count, SamplerStateEnum state) const;
    // True when the slots need the bind; they then remember the states.
    bool Remember(int* remembered, unsigned firstSlot, unsigned count, SamplerStateEnum state);

    ID3D11SamplerState* m_States[SamplerStateCount] = {};
    int m_CurrentPS[k_SlotCount];
    int m_CurrentGS[k_SlotCount];
};
}
