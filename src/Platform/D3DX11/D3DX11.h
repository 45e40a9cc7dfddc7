#pragma once

// D3DX11 stand-in: shader compilation from HLSL source into our ".cso"
// container, and shader-resource views from DDS files or memory.

#include "D3D11/D3D11.h"
#include "D3D11/D3DCommon.h"
#include "D3DX11/D3DCompiler.h"

#include <string>

struct D3D10_SHADER_MACRO
{
    LPCSTR Name;
    LPCSTR Definition;
};
using D3D_SHADER_MACRO = D3D10_SHADER_MACRO;

// Include handlers, thread pumps and load information are not offered: the
// arguments must be null ("#include" resolves beside the including file).
struct ID3D10Include;
using ID3DInclude = ID3D10Include;
struct ID3DX11ThreadPump;
struct D3DX11_IMAGE_LOAD_INFO;

constexpr UINT D3D10_SHADER_ENABLE_STRICTNESS = 0x800;
constexpr UINT D3DCOMPILE_ENABLE_STRICTNESS = 0x800;

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) and the D3DX "invalid data" code.
constexpr HRESULT D3D11_ERROR_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT D3DX11_ERR_INVALID_DATA = static_cast<HRESULT>(0x88760B59u);

// Compiles entry point `functionName` of the HLSL file `srcFile` (a path in
// the engine's spelling, backslashes allowed) for `profile` ("vs_4_0",
// "ps_4_0", "gs_4_0", "cs_4_0", "hs_5_0", "ds_5_0"). On success `*shader`
// holds the container and `*errorMsgs` any warnings (or null). A compile
// error gives E_FAIL and the compiler's text, NUL-terminated, in
// `*errorMsgs`; a file that cannot be read gives D3D11_ERROR_FILE_NOT_FOUND
// and no blob at all.
HRESULT D3DX11CompileFromFileA(LPCSTR srcFile, const D3D10_SHADER_MACRO* defines, ID3D10Include* include,
                               LPCSTR functionName, LPCSTR profile, UINT flags1, UINT flags2,
                               ID3DX11ThreadPump* pump, ID3D10Blob** shader, ID3D10Blob** errorMsgs,
                               HRESULT* result);

// A 2-D texture with its full mip chain and a view of it, from a DDS file.
// The path may use backslashes and ".\\"; when the exact name is missing a
// file whose name differs only in letter case is taken. A missing,
// truncated, oversized or unsupported file fails, leaves `*view` null and
// prints why to stderr.
HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* device, LPCSTR srcFile,
                                                D3DX11_IMAGE_LOAD_INFO* loadInfo, ID3DX11ThreadPump* pump,
                                                ID3D11ShaderResourceView** view, HRESULT* result);

// The same from a DDS file held in memory.
HRESULT D3DX11CreateShaderResourceViewFromMemory(ID3D11Device* device, LPCVOID data, SIZE_T size,
                                                 D3DX11_IMAGE_LOAD_INFO* loadInfo, ID3DX11ThreadPump* pump,
                                                 ID3D11ShaderResourceView** view, HRESULT* result);

namespace Vireo::D3DX11
{
// Why the last texture load on this thread failed ("" after a success).
std::string GetLastTextureError();
}
