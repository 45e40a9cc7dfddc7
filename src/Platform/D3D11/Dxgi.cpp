/*
 * Answers DXGI enumeration with a single adapter that has a single output, whose display modes
 * come from SDL or from a fixed table. CreateDXGIFactory makes the factory, the factory hands out
 * the adapter and the adapter hands out the output, with a new object for each successful call.
 * The mode override is the one piece of shared state; it sits behind a mutex and takes precedence
 * over SDL while it is set.
 */
#include "D3D11/ComObject.h"
#include "D3D11/DXGI.h"
#include "D3D11/TestHooks.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace Vireo::D3D11
{
namespace
{
std::mutex g_ModesMutex;
// An empty optional means no override. An override that holds an empty list still counts and
// yields no modes, without falling back.
std::optional<std::vector<DXGI_MODE_DESC>> g_TestModes;

DXGI_MODE_DESC Mode(UINT width, UINT height, UINT numerator, UINT denominator)
{
    DXGI_MODE_DESC mode;
    mode.Width = width;
    mode.Height = height;
    mode.RefreshRate = {numerator, denominator};
    return mode;
}

// The modes of the first display when SDL knows one, else common sizes.
std::vector<DXGI_MODE_DESC> CurrentModes()
{
    {
        // The override is copied out under the lock, and the scope ends the lock before SDL is
        // queried.
        std::lock_guard lock(g_ModesMutex);
        if (g_TestModes)
            return *g_TestModes;
    }
    std::vector<DXGI_MODE_DESC> modes;
    if (SDL_WasInit(SDL_INIT_VIDEO))
    {
        const int count = SDL_GetNumDisplayModes(0);
        // SDL sorts modes from largest to smallest, so walking backwards gives ascending sizes
        // like the table below. A negative error count skips the loop and leaves the table to fill
        // the list.
        for (int i = count - 1; i >= 0; --i)
        {
            SDL_DisplayMode mode;
            // SDL reports 0 for an unknown refresh rate; 60 keeps the rate from becoming 0/1.
            if (SDL_GetDisplayMode(0, i, &mode) == 0)
                modes.push_back(Mode(UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate ? mode.refresh_rate : 60), 1));
        }
    }
    if (modes.empty())
        for (auto [w, h] : {std::pair{800u, 600u}, {1024u, 768u}, {1280u, 720u}, {1280u, 1024u}, {1366u, 768u},
                            {1600u, 900u}, {1920u, 1080u}})
            modes.push_back(Mode(w, h, 60, 1));
    return modes;
}

class Output final : public ComObject<IDXGIOutput>
{
public:
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT, UINT* numModes, DXGI_MODE_DESC* desc) override
    {
        if (!numModes)
            return E_INVALIDARG;
        std::vector<DXGI_MODE_DESC> modes;
        // Other formats leave the list empty, so they report zero modes with S_OK instead of an
        // error.
        if (format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB ||
            format == DXGI_FORMAT_B8G8R8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB)
            modes = CurrentModes();
        for (DXGI_MODE_DESC& mode : modes)
            mode.Format = format;
        // Without an array the caller is asking for the count, to size the array for a second
        // call.
        if (!desc)
        {
            *numModes = UINT(modes.size());
            return S_OK;
        }
        // With room for 4 of 7 modes, 4 are copied, numModes becomes 4 and the result is
        // DXGI_ERROR_MORE_DATA.
        const UINT count = std::min<UINT>(*numModes, UINT(modes.size()));
        std::copy(modes.begin(), modes.begin() + count, desc);
        *numModes = count;
        return count < modes.size() ? DXGI_ERROR_MORE_DATA : S_OK;
    }
};

class Adapter final : public ComObject<IDXGIAdapter>
{
public:
    HRESULT EnumOutputs(UINT output, IDXGIOutput** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (output != 0)
            return DXGI_ERROR_NOT_FOUND;
        *out = new Output();
        return S_OK;
    }

    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override
    {
        if (!desc)
            return E_INVALIDARG;
        *desc = DXGI_ADAPTER_DESC();
        const wchar_t name[] = L"OpenGL 4.5 core (Mesa)";
        // The end of the array includes the terminating null, so Description is a complete string.
        std::copy(std::begin(name), std::end(name), desc->Description);
        desc->SharedSystemMemory = SIZE_T(1) << 30;
        return S_OK;
    }
};

class Factory final : public ComObject<IDXGIFactory>
{
public:
    HRESULT EnumAdapters(UINT adapter, IDXGIAdapter** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (adapter != 0)
            return DXGI_ERROR_NOT_FOUND;
        *out = new Adapter();
        return S_OK;
    }
};
}

void SetDisplayModes(const std::vector<DXGI_MODE_DESC>& modes)
{
    std::lock_guard lock(g_ModesMutex);
    g_TestModes = modes;
}

void ResetDisplayModes()
{
    std::lock_guard lock(g_ModesMutex);
    g_TestModes.reset();
}
}

HRESULT CreateDXGIFactory(REFIID iid, void** factory)
{
    if (!factory)
        return E_INVALIDARG;
    *factory = nullptr;
    auto* created = new Vireo::D3D11::Factory();
    // QueryInterface adds the caller's reference, so the Release below drops just the creation
    // reference. When the interface is refused, that Release destroys the factory.
    const HRESULT hr = created->QueryInterface(iid, factory);
    created->Release();
    return hr;
}
