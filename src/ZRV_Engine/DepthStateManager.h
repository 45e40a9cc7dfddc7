#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/DepthStateEnum.h"

namespace ZRV_CORE
{
// The seven depth-stencil states; a request for the state bound last is skipped.
class DepthStateManager
{
public:
    // Ends the process when a state cannot be made.
    void CreateDepthStates(ID3D11Device* device);
    void DestroyDepthStates();
    // Binds with stencil reference 1.
    void SetDepthState(ID3D11DeviceContext* context, DepthStateEnum state);
    int GetCurrentState() const { return m_Current; }
    void Invalidate() { m_Current = -1; }
    ID3D11DepthStencilState* GetState(DepthStateEnum state) const { return m_States[state]; }

private:
    ID3D11DepthStencilState* m_States[DepthStateCount] = {};
    int m_Current = -1;
};
}
