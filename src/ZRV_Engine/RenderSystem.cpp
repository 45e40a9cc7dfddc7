/*
 * Builds the renderer's managers, rebuilds what depends on the window size, and takes everything
 * down again. Initialize starts with the render contexts, because the device they yield is passed
 * to most of the later steps. The render targets and the depth textures are made by separate
 * managers and joined afterwards by AttachDepthBuffers, at start-up and again after each resize.
 * The pointers are static members, so the managers can find each other through the getters.
 */
#include "ZRV_Engine/RenderSystem.h"

#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderManager.h"
#include "ZRV_Engine/TextManager.h"

namespace ZRV_CORE
{
namespace
{
template <class T>
void Free(T*& object)
{
    delete object;
    object = nullptr;
}
}

// Run Destroy before calling this again: each step overwrites its pointer without deleting an
// older object.
void RenderSystem::Initialize(ZRV_Engine::ZRVConfig& config, void* window)
{
    const float width = config.ScreenWidth;
    const float height = config.ScreenHeight;
    // Set before any manager is made, so that message boxes raised during start-up already have
    // their owner.
    s_WindowHandle = window;

    // Here and below the pointer is stored before the create call, so code that runs inside the
    // call can already reach the object through its getter.
    s_RenderContextManager = new RenderContextManager;
    s_RenderContextManager->CreateRenderContexts(width, height, config.FullScreen, config.VSync, window);
    ID3D11Device* device = s_RenderContextManager->GetDevice();

    s_RenderTargetManager = new RenderTargetManager;
    s_RenderTargetManager->CreateRenderTargets(device, s_RenderContextManager->GetSwapChain(), width, height);

    s_RasterizerManager = new RasterizerManager;
    s_RasterizerManager->CreateRasterizerStates(device);
    s_SamplerStateManager = new SamplerStateManager;
    s_SamplerStateManager->CreateSamplerStates(device);
    s_BlendStateManager = new BlendStateManager;
    s_BlendStateManager->CreateBlendStates(device);
    s_DepthStateManager = new DepthStateManager;
    s_DepthStateManager->CreateDepthStates(device);

    s_DepthTextureManager = new DepthTextureManager;
    s_DepthTextureManager->CreateDepthTextures(device, width, height);

    s_ResourceManager = new ResourceManager;
    s_ResourceManager->CreateResources(device);

    s_ShaderManager = new ShaderManager;
    s_ShaderManager->CreateShaders(device);

    s_DebugRenderManager = new DebugRenderManager;
    s_DebugRenderManager->CreateDebugRender(device);

    s_RenderDataManager = new RenderDataManager;
    s_ParticleManager = new ParticleManager;
    // The particle manager is in place before CreateRenderDataManager runs, while the camera is
    // made only after it.
    s_ParticleManager->Create(device);
    s_RenderDataManager->CreateRenderDataManager(width, height, config.ScreenNear, config.ScreenDepth);

    s_Camera = new Camera;

    s_ProcessManager = new ProcessManager;
    s_TextManager = new TextManager;
    s_TextManager->Init();
    // Runs last of the create calls, when the camera exists and the text manager is initialised.
    s_ProcessManager->CreateProcesses(config);

    // Needs both the targets and the depth textures from above.
    AttachDepthBuffers();
}

void RenderSystem::AttachDepthBuffers()
{
    ID3D11DepthStencilView* none = s_DepthTextureManager->GetDepthStencilView(NoDepth);
    ID3D11DepthStencilView* scene = s_DepthTextureManager->GetDepthStencilView(SceneDepth);
    s_RenderTargetManager->SetDepthStencilView(BackBufferTarget, none);
    s_RenderTargetManager->SetDepthStencilView(SceneTarget, none);
    // These three share one depth view, so they can be drawn together: SetMultipleRenderTargets
    // takes the depth view of the first target in its list.
    s_RenderTargetManager->SetDepthStencilView(GBufferATarget, scene);
    s_RenderTargetManager->SetDepthStencilView(GBufferBTarget, scene);
    s_RenderTargetManager->SetDepthStencilView(AuxiliaryTarget, scene);
}

void RenderSystem::ResizeRenderTargetsAndSwapChain(unsigned width, unsigned height)
{
    // A minimised window reports a size of 0 or 1: keep the targets as they are.
    if (!s_RenderDataManager || width < 2 || height < 2)
        return;
    // The guard above has let only sizes from 2 x 2 through, so the height is never 0 here.
    s_RenderDataManager->RecreateProjectionMatricies(width, height, 0.0f);
    // DXGI resizes a swap chain only when no reference to its buffers is left, so the targets, the
    // back buffer's among them, go first.
    s_RenderTargetManager->DestroyRenderTargets();
    s_RenderContextManager->ResizeSwapChain(float(width), float(height));
    ID3D11Device* device = s_RenderContextManager->GetDevice();
    // Comes after the swap chain's resize, as the back buffer target is made from it.
    s_RenderTargetManager->CreateRenderTargets(device, s_RenderContextManager->GetSwapChain(), float(width),
                                               float(height));
    s_DepthTextureManager->ResizeDepthBuffer(device, float(width), float(height));
    // The targets are new objects, and the views set on the old ones went with them; the depth
    // buffer has to be resized before its views are fetched.
    AttachDepthBuffers();
    s_ProcessManager->SetWindowDimension(float(width), float(height));
}

// Each manager is tested first, so this also works after a start-up that stopped midway, and a
// second call does nothing.
void RenderSystem::Destroy()
{
    if (s_RenderContextManager)
        s_RenderContextManager->DestroyRenderContexts();
    // The context manager goes first, not last: the destroy steps that follow find
    // GetRenderContextManager() null and must do without it.
    Free(s_RenderContextManager);
    if (s_RenderTargetManager)
        s_RenderTargetManager->DestroyRenderTargets();
    Free(s_RenderTargetManager);
    if (s_RasterizerManager)
        s_RasterizerManager->DestroyRasterizerStates();
    Free(s_RasterizerManager);
    if (s_SamplerStateManager)
        s_SamplerStateManager->DestroySamplerStates();
    Free(s_SamplerStateManager);
    if (s_BlendStateManager)
        s_BlendStateManager->DestroyBlendStates();
    Free(s_BlendStateManager);
    if (s_DepthStateManager)
        s_DepthStateManager->DestroyDepthStates();
    Free(s_DepthStateManager);
    if (s_DepthTextureManager)
        s_DepthTextureManager->DestroyDepthTextures();
    Free(s_DepthTextureManager);
    if (s_ResourceManager)
        s_ResourceManager->Destroy();
    Free(s_ResourceManager);
    if (s_ShaderManager)
        s_ShaderManager->Destroy();
    Free(s_ShaderManager);
    if (s_DebugRenderManager)
        s_DebugRenderManager->Destroy();
    Free(s_DebugRenderManager);
    if (s_RenderDataManager)
        s_RenderDataManager->Destroy();
    Free(s_RenderDataManager);
    if (s_ParticleManager)
        s_ParticleManager->Destroy();
    Free(s_ParticleManager);
    if (s_ProcessManager)
        s_ProcessManager->DestroyProcesses();
    Free(s_ProcessManager);
    if (s_TextManager)
        s_TextManager->Destroy();
    Free(s_TextManager);
    // The camera has no destroy step of its own; its destructor is enough.
    Free(s_Camera);
    s_WindowHandle = nullptr;
}
}
