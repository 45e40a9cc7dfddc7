/*
 * Both public entry points funnel into one Create, which checks its arguments, picks a feature
 * level, validates the swap chain description and then builds the device. The swap chain, the
 * immediate context and the device pointer are handed out after that, from the one created device.
 * Bad arguments are turned down before Device::Create runs, so those failures have nothing to
 * release.
 */
#include "D3D11/Device.h"
#include "D3D11/Formats.h"
#include "D3D11/SwapChain.h"
#include "D3D11/TestHooks.h"

#include <cstdio>

namespace
{
using Vireo::D3D11::Device;
using Vireo::D3D11::GLContext;
using Vireo::D3D11::SwapChain;

// GL 4.5 offers all of feature level 11_0: the first requested level up to
// it is the one the device gets.
HRESULT ChooseLevel(const D3D_FEATURE_LEVEL* levels, UINT count, D3D_FEATURE_LEVEL& chosen)
{
    // Stands in for an absent or zero-length list; its first entry passes the range test below, so
    // such callers get 11_0.
    static const D3D_FEATURE_LEVEL k_Default[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                                  D3D_FEATURE_LEVEL_10_0};
    if (!levels || count == 0)
    {
        levels = k_Default;
        count = 3;
    }
    // List order decides, not the highest level: {11_1, 10_1, 11_0} gives 10_1, and a list holding
    // just 11_1 fails.
    for (UINT i = 0; i < count; ++i)
        if (levels[i] <= D3D_FEATURE_LEVEL_11_0 && levels[i] >= D3D_FEATURE_LEVEL_9_1)
        {
            chosen = levels[i];
            return S_OK;
        }
    return E_INVALIDARG;
}

// An explicit adapter must come with UNKNOWN, and a null one with HARDWARE, WARP or REFERENCE.
HRESULT CheckDriver(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, UINT sdkVersion)
{
    if (sdkVersion != D3D11_SDK_VERSION)
        return E_INVALIDARG;
    if (adapter ? driverType != D3D_DRIVER_TYPE_UNKNOWN
                : (driverType != D3D_DRIVER_TYPE_HARDWARE && driverType != D3D_DRIVER_TYPE_WARP &&
                   driverType != D3D_DRIVER_TYPE_REFERENCE))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT Create(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, const D3D_FEATURE_LEVEL* featureLevels,
               UINT numFeatureLevels, UINT sdkVersion, const DXGI_SWAP_CHAIN_DESC* swapChainDesc,
               IDXGISwapChain** swapChain, ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
               ID3D11DeviceContext** immediateContext)
{
    // Clearing the outputs before the first check leaves null, not a stale pointer, on each
    // failure return. featureLevel is written on success alone.
    if (swapChain)
        *swapChain = nullptr;
    if (device)
        *device = nullptr;
    if (immediateContext)
        *immediateContext = nullptr;
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    HRESULT hr = CheckDriver(adapter, driverType, sdkVersion);
    if (SUCCEEDED(hr))
        hr = ChooseLevel(featureLevels, numFeatureLevels, level);
    if (FAILED(hr))
        return hr;

    SDL_Window* window = nullptr;
    DXGI_SWAP_CHAIN_DESC desc;
    if (swapChain)
    {
        if (!swapChainDesc)
            return E_INVALIDARG;
        // Worked on as a copy, since zero sizes are filled in below and the caller's description
        // is const.
        desc = *swapChainDesc;
        window = GLContext::FindWindow(desc.OutputWindow);
        // Not an error: creation goes on with a null window.
        if (desc.OutputWindow && !window)
            std::fprintf(stderr, "D3D11: the output window is not an OpenGL window; presenting nowhere\n");
        hr = SwapChain::Validate(&desc, window != nullptr);
        if (FAILED(hr))
            return hr;
    }

    std::string error;
    Device* created = Device::Create(window, level, error);
    if (!created)
    {
        std::fprintf(stderr, "D3D11: no device: %s\n", error.c_str());
        return E_FAIL;
    }
    if (swapChain)
    {
        int width = 0, height = 0;
        if (created->Gl().GetDrawableSize(width, height))
        {
            // Each side is filled on its own: 0x600 with a 1280x720 drawable becomes 1280x600.
            if (desc.BufferDesc.Width == 0)
                desc.BufferDesc.Width = UINT(width);
            if (desc.BufferDesc.Height == 0)
                desc.BufferDesc.Height = UINT(height);
        }
        *swapChain = new SwapChain(*created, desc);
    }
    if (featureLevel)
        *featureLevel = level;
    if (immediateContext)
        created->GetImmediateContext(immediateContext);
    // The creation reference goes to the caller or is dropped here, so this must stay after the
    // last other use of created.
    if (device)
        *device = created;
    else
        created->Release();
    return S_OK;
}
}

HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE, UINT,
                                      const D3D_FEATURE_LEVEL* featureLevels, UINT numFeatureLevels, UINT sdkVersion,
                                      const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain,
                                      ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                                      ID3D11DeviceContext** immediateContext)
{
    return Create(adapter, driverType, featureLevels, numFeatureLevels, sdkVersion, swapChainDesc, swapChain, device,
                  featureLevel, immediateContext);
}

HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE, UINT,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT numFeatureLevels, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                          ID3D11DeviceContext** immediateContext)
{
    // Null swap chain arguments skip both swap chain branches, which leaves the window null.
    return Create(adapter, driverType, featureLevels, numFeatureLevels, sdkVersion, nullptr, nullptr, device,
                  featureLevel, immediateContext);
}
