#pragma once

#include "D3D11/D3D11.h"
#include "D3D11/DXGI.h"

namespace ZRV_CORE
{
enum RenderContextEnum
{
    rc_Immediate = 0,
};

// The device, its immediate context and the swap chain.
class RenderContextManager
{
public:
    // Ends the process when the device or the swap chain cannot be made.
    void CreateRenderContexts(float width, float height, bool fullScreen, bool vsync, void* window);
    void DestroyRenderContexts();
    void PresentSwapChain();
    // Ends the process when the swap chain refuses the size.
    void ResizeSwapChain(float width, float height);
    void SetFullScreenState(bool fullScreen);

    ID3D11Device* GetDevice() const { return m_Device; }
    IDXGISwapChain* GetSwapChain() const { return m_SwapChain; }
    ID3D11DeviceContext* GetRenderContext(RenderContextEnum context = rc_Immediate) const;
    const DXGI_SWAP_CHAIN_DESC* GetSwapChainDesc() const { return m_SwapChainDesc; }
    bool GetVSync() const { return m_VSync; }

private:
    void CreateDeviceAndSwapChain(float width, float height, bool fullScreen, void* window);

    ID3D11DeviceContext* m_Context = nullptr;
    DXGI_SWAP_CHAIN_DESC* m_SwapChainDesc = nullptr;
    IDXGISwapChain* m_SwapChain = nullptr;
    ID3D11Device* m_Device = nullptr;
    bool m_VSync = false;
};
}
