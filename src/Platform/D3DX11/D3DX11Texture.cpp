/*
 * Turns a DDS image into a GPU texture and hands out only a shader-resource view of it. Both entry
 * points meet in CreateView, which decodes the bytes, describes the texture, uploads its mip
 * levels and makes the view. Failures go through Fail, which keeps a per-thread text that stays
 * readable until a later load on that thread replaces or clears it.
 */
#include "D3DX11/D3DX11.h"

#include "D3DX11/DdsReader.h"
#include "Util/FileSystem.h"

#include <cstdio>

namespace
{
thread_local std::string t_LastError;

// Returns `hr` unchanged, so a caller can record, print and return a failure in one statement.
HRESULT Fail(HRESULT hr, const std::string& what, const std::string& message, HRESULT* result)
{
    t_LastError = what + ": " + message;
    std::fprintf(stderr, "D3DX11: %s\n", t_LastError.c_str());
    if (result)
        *result = hr;
    return hr;
}

// The sRGB flag picks the variant for RGBA8, BC1, BC2, BC3 and BC7, the signed flag for BC4 and
// BC5. A format without a case becomes DXGI_FORMAT_UNKNOWN.
DXGI_FORMAT ToDxgi(const Vireo::Dds::Texture& texture)
{
    using Vireo::Dds::PixelFormat;
    switch (texture.format)
    {
    case PixelFormat::RGBA8: return texture.srgb ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM;
    case PixelFormat::BC1: return texture.srgb ? DXGI_FORMAT_BC1_UNORM_SRGB : DXGI_FORMAT_BC1_UNORM;
    case PixelFormat::BC2: return texture.srgb ? DXGI_FORMAT_BC2_UNORM_SRGB : DXGI_FORMAT_BC2_UNORM;
    case PixelFormat::BC3: return texture.srgb ? DXGI_FORMAT_BC3_UNORM_SRGB : DXGI_FORMAT_BC3_UNORM;
    // Numbered as in DXGI; the device refuses them when it cannot sample them.
    case PixelFormat::BC4: return static_cast<DXGI_FORMAT>(texture.signedNormalized ? 81 : 80);
    case PixelFormat::BC5: return static_cast<DXGI_FORMAT>(texture.signedNormalized ? 84 : 83);
    case PixelFormat::BC7: return static_cast<DXGI_FORMAT>(texture.srgb ? 99 : 98);
    }
    return DXGI_FORMAT_UNKNOWN;
}

HRESULT CreateView(ID3D11Device* device, const void* data, size_t size, const std::string& what,
                   ID3D11ShaderResourceView** view, HRESULT* result)
{
    if (view)
        *view = nullptr;
    if (!device || !view || !data)
        return Fail(E_INVALIDARG, what, "no device, data or view", result);
    Vireo::Dds::Texture texture;
    std::string error;
    if (!Vireo::Dds::ReadTexture(data, size, texture, error))
        return Fail(D3DX11_ERR_INVALID_DATA, what, error, result);
    // The reader accepts cubes and arrays, but the description below has a single slice. A cube
    // with 9 mips would bring 54 levels where the device is told of 9.
    if (texture.cube || texture.arraySize != 1)
        return Fail(D3DX11_ERR_INVALID_DATA, what, "cube maps and texture arrays are not supported", result);

    D3D11_TEXTURE2D_DESC desc;
    desc.Width = texture.width;
    desc.Height = texture.height;
    desc.MipLevels = texture.mipLevels;
    desc.ArraySize = 1;
    desc.Format = ToDxgi(texture);
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    std::vector<D3D11_SUBRESOURCE_DATA> levels(texture.levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        // The pointers borrow the bytes owned by `texture`, which must stay alive and unchanged
        // until CreateTexture2D returns.
        levels[i].pSysMem = texture.levels[i].bytes.data();
        // For block formats this is the size of a row of blocks, not of texels: a BC1 level 256
        // wide has 64 blocks of 8 bytes, so 512.
        levels[i].SysMemPitch = texture.levels[i].rowPitch;
        levels[i].SysMemSlicePitch = static_cast<UINT>(texture.levels[i].bytes.size());
    }
    ID3D11Texture2D* resource = nullptr;
    HRESULT hr = device->CreateTexture2D(&desc, levels.data(), &resource);
    if (FAILED(hr))
        return Fail(hr, what, "the device refused the texture", result);

    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc{};
    viewDesc.Format = desc.Format;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    viewDesc.Texture2D.MostDetailedMip = 0;
    viewDesc.Texture2D.MipLevels = desc.MipLevels;
    hr = device->CreateShaderResourceView(resource, &viewDesc, view);
    // Dropped whether or not the view was made: on success the view's own reference keeps the
    // texture alive, on failure this frees it.
    resource->Release();
    if (FAILED(hr))
    {
        *view = nullptr;
        return Fail(hr, what, "the device refused the view", result);
    }
    t_LastError.clear();
    if (result)
        *result = S_OK;
    return S_OK;
}
}

HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* device, LPCSTR srcFile,
                                                D3DX11_IMAGE_LOAD_INFO* /*loadInfo*/, ID3DX11ThreadPump* /*pump*/,
                                                ID3D11ShaderResourceView** view, HRESULT* result)
{
    // Cleared here as well as in CreateView, because a null path or an unreadable file returns
    // before CreateView runs.
    if (view)
        *view = nullptr;
    if (!srcFile)
        return Fail(E_INVALIDARG, "(null path)", "no file name", result);
    std::string bytes;
    if (!Vireo::FileSystem::ReadFile(srcFile, bytes))
        return Fail(D3D11_ERROR_FILE_NOT_FOUND, srcFile, "cannot open the file", result);
    return CreateView(device, bytes.data(), bytes.size(), srcFile, view, result);
}

HRESULT D3DX11CreateShaderResourceViewFromMemory(ID3D11Device* device, LPCVOID data, SIZE_T size,
                                                 D3DX11_IMAGE_LOAD_INFO* /*loadInfo*/, ID3DX11ThreadPump* /*pump*/,
                                                 ID3D11ShaderResourceView** view, HRESULT* result)
{
    return CreateView(device, data, size, "(memory)", view, result);
}

std::string Vireo::D3DX11::GetLastTextureError() { return t_LastError; }
