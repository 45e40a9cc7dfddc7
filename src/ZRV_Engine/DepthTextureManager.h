#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/DepthTextureEnum.h"

namespace ZRV_CORE
{
// Three depth slots: none, the scene depth (screen size) and the 1024 x 1024 shadow map.
class DepthTextureManager
{
public:
    struct DepthSlot
    {
        ID3D11DepthStencilView* DepthStencilView = nullptr;
        ID3D11ShaderResourceView* ShaderResourceView = nullptr;
    };

    // Ends the process when a depth texture or view cannot be made.
    void CreateDepthTextures(ID3D11Device* device, float width, float height);
    void DestroyDepthTextures();
    void ResizeDepthBuffer(ID3D11Device* device, float width, float height);
    void ClearDepthStencilView(ID3D11DeviceContext* context, DepthTextureEnum slot, UINT clearFlags, float depth,
                               UINT8 stencil);
    ID3D11ShaderResourceView* GetDepthShaderResourceView(DepthTextureEnum slot) const;
    ID3D11DepthStencilView* GetDepthStencilView(DepthTextureEnum slot) const;

private:
    static void CreateDepthTexture(ID3D11Device* device, UINT width, UINT height, DepthSlot& slot);

    DepthSlot* m_Slots[DepthTextureCount] = {};
};
}
