/*
 * Static front door to the renderer: Initialize fills a set of manager pointers, the getters hand
 * them out, and Destroy empties them. All state is static, so a process has one renderer. A
 * manager's getter returns null until Initialize has reached that manager, and again after
 * Destroy.
 */
#pragma once

#include "ZRV_Engine/ZRVConfig.h"

namespace ZRV_CORE
{
// Forward declarations are enough here, as the managers appear only as pointers; code that calls
// into one includes that manager's own header.
class RenderContextManager;
class RenderTargetManager;
class RasterizerManager;
class SamplerStateManager;
class BlendStateManager;
class DepthStateManager;
class DepthTextureManager;
class ShaderManager;
class DebugRenderManager;
class ResourceManager;
class RenderDataManager;
class ParticleManager;
class TextManager;
class ProcessManager;
class Camera;

// Owns the renderer's singletons, created in a fixed order by Initialize.
class RenderSystem
{
public:
    // The window handle is stored as given and also passed on to the creation of the render
    // contexts.
    static void Initialize(ZRV_Engine::ZRVConfig& config, void* window);
    // Deletes every manager, so pointers taken from the getters before this call must not be used
    // after it.
    static void Destroy();
    // Ignored before start-up and below 2 pixels on either side.
    static void ResizeRenderTargetsAndSwapChain(unsigned width, unsigned height);

    // The managers stay owned by this class: callers use the pointer but do not delete it.
    static RenderContextManager* GetRenderContextManager() { return s_RenderContextManager; }
    static RenderTargetManager* GetRenderTargetManager() { return s_RenderTargetManager; }
    static RasterizerManager* GetRasterizerManager() { return s_RasterizerManager; }
    static SamplerStateManager* GetSamplerStateManager() { return s_SamplerStateManager; }
    static BlendStateManager* GetBlendStateManager() { return s_BlendStateManager; }
    static DepthStateManager* GetDepthStateManager() { return s_DepthStateManager; }
    static DepthTextureManager* GetDepthTextureManager() { return s_DepthTextureManager; }
    static ShaderManager* GetShaderManager() { return s_ShaderManager; }
    static DebugRenderManager* GetDebugRenderManager() { return s_DebugRenderManager; }
    static ResourceManager* GetResourceManager() { return s_ResourceManager; }
    static RenderDataManager* GetRenderDataManager() { return s_RenderDataManager; }
    static ParticleManager* GetParticleManager() { return s_ParticleManager; }
    static TextManager* GetTextManager() { return s_TextManager; }
    static ProcessManager* GetProcessManager() { return s_ProcessManager; }
    static Camera* GetCamera() { return s_Camera; }
    // Owner of the renderer's message boxes.
    static void** GetWindowHandle() { return &s_WindowHandle; }

private:
    // Has to follow each creation of the render targets, since a depth view is set on the target
    // object and is lost with it.
    static void AttachDepthBuffers();

    // As inline members these are defined right here and need no line in a source file.
    static inline void* s_WindowHandle = nullptr;
    // Starting from null matters: Destroy tests each manager pointer before use, and the resize
    // call tests s_RenderDataManager to tell whether start-up has come that far.
    static inline RenderContextManager* s_RenderContextManager = nullptr;
    static inline RenderTargetManager* s_RenderTargetManager = nullptr;
    static inline RasterizerManager* s_RasterizerManager = nullptr;
    static inline SamplerStateManager* s_SamplerStateManager = nullptr;
    static inline BlendStateManager* s_BlendStateManager = nullptr;
    static inline DepthStateManager* s_DepthStateManager = nullptr;
    static inline DepthTextureManager* s_DepthTextureManager = nullptr;
    static inline ShaderManager* s_ShaderManager = nullptr;
    static inline DebugRenderManager* s_DebugRenderManager = nullptr;
    static inline ResourceManager* s_ResourceManager = nullptr;
    static inline RenderDataManager* s_RenderDataManager = nullptr;
    static inline ParticleManager* s_ParticleManager = nullptr;
    static inline TextManager* s_TextManager = nullptr;
    static inline ProcessManager* s_ProcessManager = nullptr;
    static inline Camera* s_Camera = nullptr;
};
}
