#pragma once

#include <functional>

namespace ZRV_Engine
{
class RenderAPI;
}

// Recompiles the renderer's shaders while the program runs: when .hlsl or
// .hlsli files of the source folder are written, the renderer reloads its
// shaders once for that batch. The reload needs the GPU context, so it runs in
// Poll, which the host calls once a frame on the main thread.
class ShaderRecompiler
{
public:
    /// Watches sourceFolder for the renderer's shader sources. False when the
    /// folder cannot be watched (no sources here) or it runs already.
    static bool Initialize(const char* sourceFolder, const char* compiledFolder, ZRV_Engine::RenderAPI* renderApi);
    /// The same with the reload step given directly.
    static bool Initialize(const char* sourceFolder, const char* compiledFolder, std::function<void()> reload);
    /// Reloads once when any shader source was written since the last poll.
    static void Poll();
    static void Uninitialize();
    /// How many reloads have run since Initialize.
    static unsigned GetReloadCount();
};

namespace Vireo
{
using ::ShaderRecompiler;
}
