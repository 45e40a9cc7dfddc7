#pragma once

// HLSL to our ".cso" container, in-process with glslang's HLSL front end.
// Shared by the build's offline compiler and the run-time recompile.

#include "ShaderContainer/ShaderContainer.h"

#include <string>
#include <vector>

namespace Vireo::ShaderContainer
{
// Maps a compile profile ("vs_4_0", "ps_4_0", "gs_4_0", "cs_4_0", "hs_5_0",
// "ds_5_0"; any model number) to its stage. False for anything else.
bool StageFromProfile(const char* profile, Stage& outStage);

// Maps a source file's base name ending in "_VS", "_PS", "_GS", "_CS", "_HS" or
// "_DS" (as in "GBuffer_VS.hlsl") to its stage. False for other names.
bool StageFromFileName(const std::string& fileName, Stage& outStage);

struct CompileResult
{
    bool ok = false;
    std::vector<uint8_t> container; // set when ok
    std::string messages;           // compiler output; the errors when !ok
};

// Compiles one entry point. `sourceName` is used in messages and as the
// folder that "#include" resolves against. Cbuffer members keep Direct3D
// offsets; register slots map as ShaderContainer.h describes.
CompileResult CompileHlsl(const std::string& source, const std::string& sourceName, const std::string& entryPoint,
                          Stage stage);

// Reads `path` and compiles it. A file that cannot be read gives ok = false
// with empty messages, the way the Direct3D compiler reports a missing file.
CompileResult CompileHlslFile(const std::string& path, const std::string& entryPoint, Stage stage);
}
