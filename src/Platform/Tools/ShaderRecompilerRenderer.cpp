/*
 * Wraps a renderer pointer as the reload callback; the pointer is captured raw, so the renderer
 * must outlive the watching.
 */
#include "Tools/ShaderRecompiler.h"

#include "ZRV_Engine/RenderAPI.h"

bool ShaderRecompiler::Initialize(const char* sourceFolder, const char* compiledFolder,
                                  ZRV_Engine::RenderAPI* renderApi)
{
    if (!renderApi)
        return false;
    return Initialize(sourceFolder, compiledFolder, [renderApi] { renderApi->ResourceAPI.ReloadShaders(); });
}
