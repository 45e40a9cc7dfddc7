#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/BlendStateEnum.h"

namespace ZRV_CORE
{
// The three blend states; a request for the state bound last is skipped.
class BlendStateManager
{
public:
    void CreateBlendStates(ID3D11Device* device);
    void DestroyBlendStates();
    void SetBlendState(ID3D11DeviceContext* context, BlendStateEnum state);
    int GetCurrentState() const { return m_Current; }
    // Forgets the remembered state, so the next request binds.
    void Invalidate() { m_Current = -1; }
    ID3D11BlendState* GetState(BlendStateEnum state) const { return m_States[state]; }

private:
    ID3D11BlendState* m_States[BlendStateCount] = {};
    int m_Current = -1;
};
}
