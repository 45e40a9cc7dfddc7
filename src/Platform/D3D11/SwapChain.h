#pragma once

// The swap chain: an off-screen back buffer that Present copies to the window.

#include "D3D11/ComObject.h"
#include "D3D11/Device.h"
#include "D3D11/Resources.h"

namespace Vireo::D3D11
{
class SwapChain final : public ComObject<IDXGISwapChain>
{
public:
    static HRESULT Validate(const DXGI_SWAP_CHAIN_DESC* desc, bool hasWindow);
    // `desc` must have passed Validate; zero sizes are already resolved.
    SwapChain(Device& device, const DXGI_SWAP_CHAIN_DESC& desc);
    ~SwapChain() override;

    HRESULT Present(UINT syncInterval, UINT flags) override;
    HRESULT GetBuffer(UINT buffer, REFIID iid, void** surface) override;
    HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) override;
    HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) override;
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override;
    HRESULT ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override;

private:
    void MakeBackBuffer();

    Device& m_Device;
    DXGI_SWAP_CHAIN_DESC m_Desc;
    Ref<Texture2D> m_BackBuffer;
};
}
