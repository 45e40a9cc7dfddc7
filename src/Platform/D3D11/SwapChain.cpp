/*
 * Presents rendered frames through a single off-screen texture that stands in for the whole buffer
 * chain. Validate accepts a description, the constructor builds the back buffer from it, GetBuffer
 * hands that texture out and Present blits it to the window. ResizeBuffers replaces the texture,
 * but only when nobody else refers to it. Without a window the same path works, except that
 * Present copies nothing.
 */
#include "D3D11/SwapChain.h"

#include <SDL2/SDL.h>

namespace Vireo::D3D11
{
namespace
{
bool IsBackBufferFormat(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB ||
           format == DXGI_FORMAT_B8G8R8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB ||
           format == DXGI_FORMAT_R16G16B16A16_FLOAT;
}
}

// Zero width or height passes when there is a window, so the caller has to replace it with the
// window's size before constructing.
HRESULT SwapChain::Validate(const DXGI_SWAP_CHAIN_DESC* desc, bool hasWindow)
{
    if (!desc || desc->BufferCount == 0 || desc->BufferCount > 16)
        return E_INVALIDARG;
    if (!IsBackBufferFormat(desc->BufferDesc.Format))
        return E_INVALIDARG;
    if (desc->SampleDesc.Count != 1 || desc->SampleDesc.Quality != 0)
        return E_INVALIDARG;
    if (desc->SwapEffect != DXGI_SWAP_EFFECT_DISCARD && desc->SwapEffect != DXGI_SWAP_EFFECT_SEQUENTIAL)
        return E_INVALIDARG;
    // Headless there is no window to take a size from.
    if (!hasWindow && (desc->BufferDesc.Width == 0 || desc->BufferDesc.Height == 0))
        return E_INVALIDARG;
    if (desc->BufferDesc.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        desc->BufferDesc.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION)
        return E_INVALIDARG;
    return S_OK;
}

SwapChain::SwapChain(Device& device, const DXGI_SWAP_CHAIN_DESC& desc) : m_Device(device), m_Desc(desc)
{
    // Counts this object as a child of the device; the destructor gives the count back.
    m_Device.AddChild();
    MakeBackBuffer();
}

SwapChain::~SwapChain()
{
    // Released explicitly so that the texture reference goes before ReleaseChild. Left to member
    // destruction, it would go afterwards.
    m_BackBuffer.Reset();
    m_Device.ReleaseChild();
}

void SwapChain::MakeBackBuffer()
{
    D3D11_TEXTURE2D_DESC texture;
    texture.Width = m_Desc.BufferDesc.Width;
    texture.Height = m_Desc.BufferDesc.Height;
    texture.MipLevels = 1;
    texture.ArraySize = 1;
    texture.Format = m_Desc.BufferDesc.Format;
    texture.SampleDesc = {1, 0};
    // Rendering is always possible; sampling the back buffer in a shader needs
    // DXGI_USAGE_SHADER_INPUT in the description.
    texture.BindFlags = D3D11_BIND_RENDER_TARGET |
                        ((m_Desc.BufferUsage & DXGI_USAGE_SHADER_INPUT) ? UINT(D3D11_BIND_SHADER_RESOURCE) : 0u);
    m_Device.MakeCurrent();
    // Adopt takes over the new object's first reference, which is why ResizeBuffers expects a
    // count of exactly 1.
    m_BackBuffer = Ref<Texture2D>::Adopt(new Texture2D(m_Device, texture, nullptr));
}

HRESULT SwapChain::Present(UINT syncInterval, UINT)
{
    if (syncInterval > 4)
        return E_INVALIDARG;
    // Counted before the window check, so headless presents count too.
    m_Device.Context().Counters().presents++;
    int width = 0, height = 0;
    // With no drawable there is nothing to copy to, and the call still succeeds.
    if (!m_Device.Gl().GetDrawableSize(width, height))
        return S_OK;
    m_Device.MakeCurrent();
    m_Device.Context().BlitToWindow(*m_BackBuffer.Get(), width, height);
    // Intervals 2 to 4 are accepted but passed on as 1.
    m_Device.Gl().SwapBuffers(syncInterval ? 1 : 0);
    return S_OK;
}

HRESULT SwapChain::GetBuffer(UINT buffer, REFIID iid, void** surface)
{
    if (!surface)
        return E_INVALIDARG;
    *surface = nullptr;
    // Only buffer 0 exists, whatever BufferCount says.
    if (buffer != 0)
        return DXGI_ERROR_INVALID_CALL;
    // A successful query gives the caller a reference, which blocks ResizeBuffers until it is
    // released.
    return m_BackBuffer->QueryInterface(iid, surface);
}

HRESULT SwapChain::SetFullscreenState(BOOL fullscreen, IDXGIOutput*)
{
    m_Desc.Windowed = fullscreen ? FALSE : TRUE;
    // Headless, only the Windowed flag changes, and GetFullscreenState reports it back.
    if (SDL_Window* window = m_Device.Gl().Window())
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return S_OK;
}

HRESULT SwapChain::GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target)
{
    if (fullscreen)
        *fullscreen = m_Desc.Windowed ? FALSE : TRUE;
    if (target)
        *target = nullptr;
    return S_OK;
}

HRESULT SwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* desc)
{
    if (!desc)
        return E_INVALIDARG;
    *desc = m_Desc;
    return S_OK;
}

HRESULT SwapChain::ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT flags)
{
    // As on Direct3D, every outside reference to the back buffer (views
    // included) must be released first.
    if (m_BackBuffer->References() != 1)
        return DXGI_ERROR_INVALID_CALL;
    // Changes go into a copy, so a refused resize leaves both m_Desc and the back buffer as they
    // were.
    DXGI_SWAP_CHAIN_DESC desc = m_Desc;
    if (bufferCount)
        desc.BufferCount = bufferCount;
    if (format != DXGI_FORMAT_UNKNOWN)
        desc.BufferDesc.Format = format;
    int windowWidth = 0, windowHeight = 0;
    const bool hasWindow = m_Device.Gl().GetDrawableSize(windowWidth, windowHeight);
    // A zero size means the window's size, or the current size when headless. With a 1280x720
    // drawable, a request of 0 by 600 gives 1280x600.
    desc.BufferDesc.Width = width ? width : (hasWindow ? UINT(windowWidth) : desc.BufferDesc.Width);
    desc.BufferDesc.Height = height ? height : (hasWindow ? UINT(windowHeight) : desc.BufferDesc.Height);
    desc.Flags = flags;
    // The extra zero test is needed because Validate lets zero sizes through when there is a
    // window.
    if (FAILED(Validate(&desc, hasWindow)) || desc.BufferDesc.Width == 0 || desc.BufferDesc.Height == 0)
        return E_INVALIDARG;
    m_Desc = desc;
    // Drops the old texture before the new one is allocated, so the two need not exist together.
    m_BackBuffer.Reset();
    MakeBackBuffer();
    return S_OK;
}
}
