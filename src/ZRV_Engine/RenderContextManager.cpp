/*
 * Creates the Direct3D 11 device, its immediate context and the swap chain in one step, and later
 * presents, resizes and releases them. The description allocated at creation is kept, because
 * ResizeSwapChain reuses its format, buffer count and flags. CreateRenderContexts must come before
 * the present, resize and full-screen calls, which use the pointers without a check.
 */
#include "ZRV_Engine/RenderContextManager.h"

#include "ZRV_Engine/SafeRelease.h"

#include <cstdio>
#include <cstdlib>

namespace ZRV_CORE
{
namespace
{
// Turns a failed HRESULT into a message naming the step and ends the process, so the code after
// each call can rely on its output.
void Require(HRESULT result, const char* step)
{
    if (FAILED(result))
    {
        std::fprintf(stderr, "Renderer start-up failed: %s\n", step);
        std::abort();
    }
}
}

void RenderContextManager::CreateRenderContexts(float width, float height, bool fullScreen, bool vsync, void* window)
{
    // Stored before the device is made, because the refresh rate chosen for the swap chain depends
    // on it.
    m_VSync = vsync;
    CreateDeviceAndSwapChain(width, height, fullScreen, window);
}

void RenderContextManager::CreateDeviceAndSwapChain(float width, float height, bool fullScreen, void* window)
{
    IDXGIFactory* factory = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIOutput* output = nullptr;
    Require(CreateDXGIFactory(__uuidof(IDXGIFactory), (void**)&factory), "CreateDXGIFactory");
    Require(factory->EnumAdapters(0, &adapter), "EnumAdapters");
    Require(adapter->EnumOutputs(0, &output), "EnumOutputs");

    UINT modeCount = 0;
    // The first call, with no array, only asks for the number of modes; the second fills the array
    // of that size.
    Require(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &modeCount, NULL),
            "GetDisplayModeList");
    DXGI_MODE_DESC* modes = new DXGI_MODE_DESC[modeCount > 0 ? modeCount : 1];
    Require(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &modeCount, modes),
            "GetDisplayModeList");

    // The last mode of the window's size wins.
    UINT numerator = 0;
    UINT denominator = 0;
    for (UINT i = 0; i < modeCount; ++i)
        if (modes[i].Width == UINT(width) && modes[i].Height == UINT(height))
        {
            numerator = modes[i].RefreshRate.Numerator;
            denominator = modes[i].RefreshRate.Denominator;
        }
    delete[] modes;
    SafeRelease(output);
    SafeRelease(adapter);
    SafeRelease(factory);

    m_SwapChainDesc = new DXGI_SWAP_CHAIN_DESC;
    ZeroMemory(m_SwapChainDesc, sizeof(DXGI_SWAP_CHAIN_DESC));
    m_SwapChainDesc->BufferCount = 1;
    m_SwapChainDesc->BufferDesc.Width = UINT(width);
    m_SwapChainDesc->BufferDesc.Height = UINT(height);
    m_SwapChainDesc->BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    // Without vsync the rate is 0/1, which leaves the choice to DXGI.
    m_SwapChainDesc->BufferDesc.RefreshRate.Numerator = m_VSync ? numerator : 0;
    m_SwapChainDesc->BufferDesc.RefreshRate.Denominator = m_VSync ? denominator : 1;
    m_SwapChainDesc->BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    m_SwapChainDesc->BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    m_SwapChainDesc->BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    m_SwapChainDesc->OutputWindow = static_cast<HWND>(window);
    m_SwapChainDesc->SampleDesc.Count = 1;
    m_SwapChainDesc->SampleDesc.Quality = 0;
    m_SwapChainDesc->Windowed = !fullScreen;
    m_SwapChainDesc->SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    // Allows the display mode to change when the window goes full screen. ResizeBuffers has to be
    // given the same flag again or it would be lost.
    m_SwapChainDesc->Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;

    // This is the only level offered, so the device runs at 10.1 even on newer hardware, and
    // creation fails on hardware that cannot reach it.
    D3D_FEATURE_LEVEL featureLevel = D3D_FEATURE_LEVEL_10_1;
    Require(D3D11CreateDeviceAndSwapChain(NULL, D3D_DRIVER_TYPE_HARDWARE, NULL, 0, &featureLevel, 1,
                                          D3D11_SDK_VERSION, m_SwapChainDesc, &m_SwapChain, &m_Device, NULL,
                                          &m_Context),
            "D3D11CreateDeviceAndSwapChain");
}

void RenderContextManager::DestroyRenderContexts()
{
    if (m_SwapChain)
        m_SwapChain->SetFullscreenState(false, NULL);
    delete m_SwapChainDesc;
    m_SwapChainDesc = nullptr;
    SafeRelease(m_Context);
    SafeRelease(m_Device);
    SafeRelease(m_SwapChain);
}

void RenderContextManager::PresentSwapChain()
{
    // An interval of 1 waits for the next vertical blank; 0 presents at once.
    m_SwapChain->Present(m_VSync ? 1 : 0, 0);
}

// ResizeBuffers fails while anything still refers to the back buffer. The bindings are cleared
// here, but callers must release their own views of it before the call and make new ones
// afterwards.
void RenderContextManager::ResizeSwapChain(float width, float height)
{
    ID3D11RenderTargetView* none = nullptr;
    m_Context->OMSetRenderTargets(1, &none, NULL);
    // Keeps the stored description in step, since GetSwapChainDesc hands it out.
    m_SwapChainDesc->BufferDesc.Width = UINT(width);
    m_SwapChainDesc->BufferDesc.Height = UINT(height);
    Require(m_SwapChain->ResizeBuffers(m_SwapChainDesc->BufferCount, UINT(width), UINT(height),
                                       m_SwapChainDesc->BufferDesc.Format, m_SwapChainDesc->Flags),
            "ResizeBuffers");
}

void RenderContextManager::SetFullScreenState(bool fullScreen)
{
    m_SwapChain->SetFullscreenState(fullScreen, NULL);
}

// The argument is ignored, as the immediate context is the only one.
ID3D11DeviceContext* RenderContextManager::GetRenderContext(RenderContextEnum) const
{
    return m_Context;
}
}
