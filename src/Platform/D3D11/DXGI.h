/*
 * Declares the value types and abstract interfaces through which a caller finds a display and puts
 * frames on it. CreateDXGIFactory gives out the factory, whose adapters are walked by index; each
 * adapter yields its outputs the same way, and an output lists the modes it has for one format.
 * DXGI_MODE_DESC is shared between that list and the swap chain description, so a listed mode can
 * be copied straight into BufferDesc. The methods report through HRESULT codes, with the
 * DXGI-specific ones defined here next to the types.
 */
#pragma once

// The DXGI part of the platform layer: formats, display modes, adapters,
// outputs and the swap chain.

#include "D3D11/D3DCommon.h"

// The values follow DXGI's public numbering, which this list covers only in part. Each one is
// therefore written out: without its number, DXGI_FORMAT_R32G32_TYPELESS would follow 11 and
// become 12 instead of 15.
enum DXGI_FORMAT : uint32_t
{
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_TYPELESS = 1,
    DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
    DXGI_FORMAT_R32G32B32A32_UINT = 3,
    DXGI_FORMAT_R32G32B32A32_SINT = 4,
    DXGI_FORMAT_R32G32B32_TYPELESS = 5,
    DXGI_FORMAT_R32G32B32_FLOAT = 6,
    DXGI_FORMAT_R32G32B32_UINT = 7,
    DXGI_FORMAT_R32G32B32_SINT = 8,
    DXGI_FORMAT_R16G16B16A16_TYPELESS = 9,
    DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
    DXGI_FORMAT_R16G16B16A16_UNORM = 11,
    DXGI_FORMAT_R32G32_TYPELESS = 15,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_R32G32_UINT = 17,
    DXGI_FORMAT_R32G32_SINT = 18,
    DXGI_FORMAT_R8G8B8A8_TYPELESS = 27,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    DXGI_FORMAT_R8G8B8A8_UNORM_SRGB = 29,
    DXGI_FORMAT_R8G8B8A8_UINT = 30,
    DXGI_FORMAT_R16G16_FLOAT = 34,
    DXGI_FORMAT_R32_TYPELESS = 39,
    DXGI_FORMAT_D32_FLOAT = 40,
    DXGI_FORMAT_R32_FLOAT = 41,
    DXGI_FORMAT_R32_UINT = 42,
    DXGI_FORMAT_R32_SINT = 43,
    DXGI_FORMAT_R16_FLOAT = 54,
    DXGI_FORMAT_R16_UINT = 57,
    DXGI_FORMAT_R8_UNORM = 61,
    DXGI_FORMAT_BC1_TYPELESS = 70,
    DXGI_FORMAT_BC1_UNORM = 71,
    DXGI_FORMAT_BC1_UNORM_SRGB = 72,
    DXGI_FORMAT_BC2_TYPELESS = 73,
    DXGI_FORMAT_BC2_UNORM = 74,
    DXGI_FORMAT_BC2_UNORM_SRGB = 75,
    DXGI_FORMAT_BC3_TYPELESS = 76,
    DXGI_FORMAT_BC3_UNORM = 77,
    DXGI_FORMAT_BC3_UNORM_SRGB = 78,
    DXGI_FORMAT_B8G8R8A8_UNORM = 87,
    DXGI_FORMAT_B8G8R8X8_UNORM = 88,
    DXGI_FORMAT_B8G8R8A8_TYPELESS = 90,
    DXGI_FORMAT_B8G8R8A8_UNORM_SRGB = 91,
};

using DXGI_USAGE = UINT;
// Each usage is a bit of its own, so they combine with a bitwise or: a buffer that is drawn to and
// then read by shaders has 0x20 | 0x10 = 0x30.
constexpr DXGI_USAGE DXGI_USAGE_SHADER_INPUT = 0x10;
constexpr DXGI_USAGE DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
constexpr DXGI_USAGE DXGI_USAGE_BACK_BUFFER = 0x40;

// These are bits for the flags argument of GetDisplayModeList, so both together are 3.
constexpr UINT DXGI_ENUM_MODES_INTERLACED = 1;
constexpr UINT DXGI_ENUM_MODES_SCALING = 2;

enum DXGI_SWAP_CHAIN_FLAG : uint32_t
{
    DXGI_SWAP_CHAIN_FLAG_NONPREROTATED = 1,
    DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2,
};

enum DXGI_SWAP_EFFECT : uint32_t
{
    DXGI_SWAP_EFFECT_DISCARD = 0,
    DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
};

enum DXGI_MODE_SCANLINE_ORDER : uint32_t
{
    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
    DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE = 1,
};

enum DXGI_MODE_SCALING : uint32_t
{
    DXGI_MODE_SCALING_UNSPECIFIED = 0,
    DXGI_MODE_SCALING_CENTERED = 1,
    DXGI_MODE_SCALING_STRETCHED = 2,
};

// The literals do not fit a signed 32-bit integer, hence the unsigned suffix and the cast. Their
// top bit is set, which makes the HRESULT negative and lets FAILED recognise it.
constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
constexpr HRESULT DXGI_ERROR_MORE_DATA = static_cast<HRESULT>(0x887A0003u);
constexpr HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);

// A fraction holds rates that are not whole numbers, such as 60000/1001 for about 59.94 Hz. The
// default is 0/0, so check the denominator before dividing.
struct DXGI_RATIONAL
{
    UINT Numerator = 0;
    UINT Denominator = 0;
};

struct DXGI_MODE_DESC
{
    UINT Width = 0;
    UINT Height = 0;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    DXGI_MODE_SCALING Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
};

struct DXGI_SAMPLE_DESC
{
    UINT Count = 0;
    UINT Quality = 0;
};

// The defaults do not describe a usable chain: the window is null, both counts are 0 and Windowed
// is FALSE, which asks for full screen. A caller has to fill these in.
struct DXGI_SWAP_CHAIN_DESC
{
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage = 0;
    UINT BufferCount = 0;
    HWND OutputWindow = nullptr;
    BOOL Windowed = FALSE;
    DXGI_SWAP_EFFECT SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    UINT Flags = 0;
};

// One 64-bit identifier split into halves; two adapters are the same only when both halves match.
struct LUID
{
    DWORD LowPart = 0;
    LONG HighPart = 0;
};

// The name has room for 127 characters and its terminator, and the memory sizes are in bytes.
struct DXGI_ADAPTER_DESC
{
    WCHAR Description[128] = {};
    UINT VendorId = 0;
    UINT DeviceId = 0;
    UINT SubSysId = 0;
    UINT Revision = 0;
    SIZE_T DedicatedVideoMemory = 0;
    SIZE_T DedicatedSystemMemory = 0;
    SIZE_T SharedSystemMemory = 0;
    LUID AdapterLuid;
};

struct IDXGIOutput : IUnknown
{
    // With `desc` null stores the number of modes in `numModes`; otherwise
    // fills up to *numModes entries (DXGI_ERROR_MORE_DATA when there are more).
    virtual HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* numModes, DXGI_MODE_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(IDXGIOutput);

// There is no count to ask for: start at index 0 and go up until the call reports that nothing was
// found.
struct IDXGIAdapter : IUnknown
{
    // DXGI_ERROR_NOT_FOUND past the last output.
    virtual HRESULT EnumOutputs(UINT output, IDXGIOutput** out) = 0;
    virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(IDXGIAdapter);

struct IDXGIFactory : IUnknown
{
    // DXGI_ERROR_NOT_FOUND past the last adapter.
    virtual HRESULT EnumAdapters(UINT adapter, IDXGIAdapter** out) = 0;
};
VIREO_INTERFACE_ID(IDXGIFactory);

struct IDXGISwapChain : IUnknown
{
    // Shows the back buffer in the window; does nothing visible headless.
    virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
    // Buffer 0 is the back buffer; adds a reference.
    virtual HRESULT GetBuffer(UINT buffer, REFIID iid, void** surface) = 0;
    virtual HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) = 0;
    virtual HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
    // Reallocates the back buffer; DXGI_ERROR_INVALID_CALL while anything but
    // the swap chain still holds it. Zero sizes take the window's size,
    // DXGI_FORMAT_UNKNOWN keeps the format.
    virtual HRESULT ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
};
VIREO_INTERFACE_ID(IDXGISwapChain);

HRESULT CreateDXGIFactory(REFIID iid, void** factory);
