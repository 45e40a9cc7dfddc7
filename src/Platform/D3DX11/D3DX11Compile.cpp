/*
 * Compiles HLSL read from a file and hands back the container and the compiler's text as blobs.
 * The source is read, macro definitions are put in front of it and the result goes to CompileHlsl,
 * with the stage taken from the profile string. Each return of the entry point passes through
 * Finish, so the optional result pointer gets the same code as the caller.
 */
#include "D3DX11/D3DX11.h"

#include "ShaderContainer/ShaderCompiler.h"
#include "Util/FileSystem.h"

#include <cstring>

namespace
{
// `*out` is written only once the blob exists, so a failed allocation leaves the null that the
// entry point stored there.
HRESULT MakeBlob(const void* bytes, size_t size, bool terminate, ID3D10Blob** out)
{
    ID3D10Blob* blob = nullptr;
    HRESULT hr = D3DCreateBlob(size + (terminate ? 1 : 0), &blob);
    if (FAILED(hr))
        return hr;
    if (size > 0)
        std::memcpy(blob->GetBufferPointer(), bytes, size);
    *out = blob;
    return S_OK;
}

HRESULT Finish(HRESULT hr, HRESULT* result)
{
    if (result)
        *result = hr;
    return hr;
}
}

HRESULT D3DX11CompileFromFileA(LPCSTR srcFile, const D3D10_SHADER_MACRO* defines, ID3D10Include* /*include*/,
                               LPCSTR functionName, LPCSTR profile, UINT /*flags1*/, UINT /*flags2*/,
                               ID3DX11ThreadPump* /*pump*/, ID3D10Blob** shader, ID3D10Blob** errorMsgs,
                               HRESULT* result)
{
    using namespace Vireo::ShaderContainer;
    // Both outputs are nulled before the arguments are checked, so an early failure leaves no
    // stale pointer for the caller to release.
    if (shader)
        *shader = nullptr;
    if (errorMsgs)
        *errorMsgs = nullptr;
    if (!srcFile || !shader)
        return Finish(E_INVALIDARG, result);

    std::string source;
    if (!Vireo::FileSystem::ReadFile(srcFile, source))
        return Finish(D3D11_ERROR_FILE_NOT_FOUND, result);

    const std::string path = Vireo::FileSystem::NormalizePath(srcFile);
    auto fail = [&](const std::string& messages) {
        if (errorMsgs)
            MakeBlob(messages.data(), messages.size(), true, errorMsgs);
        return Finish(E_FAIL, result);
    };
    Stage stage;
    if (!StageFromProfile(profile, stage))
        return fail(path + ": error: unknown compile profile '" + std::string(profile ? profile : "") + "'\n");

    // Macros become lines in front of the source; "#line 1" keeps the
    // messages' line numbers those of the file.
    std::string prefix;
    // The array ends at the first entry with a null Name; a null Definition defines the macro as
    // 1.
    for (const D3D10_SHADER_MACRO* macro = defines; macro && macro->Name; ++macro)
        prefix += std::string("#define ") + macro->Name + " " + (macro->Definition ? macro->Definition : "1") + "\n";
    if (!prefix.empty())
        source = prefix + "#line 1\n" + source;

    CompileResult compiled = CompileHlsl(source, path, functionName ? functionName : "main", stage);
    if (!compiled.ok)
        return fail(compiled.messages.empty() ? path + ": error: compilation failed\n" : compiled.messages);
    HRESULT hr = MakeBlob(compiled.container.data(), compiled.container.size(), false, shader);
    if (FAILED(hr))
        return Finish(hr, result);
    if (errorMsgs && !compiled.messages.empty())
        MakeBlob(compiled.messages.data(), compiled.messages.size(), true, errorMsgs);
    return Finish(S_OK, result);
}
