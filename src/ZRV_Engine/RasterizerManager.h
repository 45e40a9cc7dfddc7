#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/RasterizerStatesEnum.h"

namespace ZRV_CORE
{
// The rasterizer states; a request for the state bound last is skipped.
class RasterizerManager
{
public:
    // Ends the process when a state cannot be made.
    void CreateRasterizerStates(ID3D11Device* device);
    void DestroyRasterizerStates();
    void SetRasterizerState(ID3D11DeviceContext* context, RasterizerStatesEnum state);
    int GetCurrentState() const { return m_Current; }
    void Invalidate() { m_Current = -1; }
    ID3D11RasterizerState* GetState(RasterizerStatesEnum state) const { return m_States[state]; }

private:
    ID3D11RasterizerState* m_States[RasterizerStateCount] = {};
    int m_Current = -1;
};
}
