/*
 * Starts and stops the renderer and forwards the frame calls to it. s_Instance allows one renderer
 * at a time: CreateRenderSystem checks the configuration before it creates anything, and
 * DestroyRenderSystem clears the pointer so that a new one can be made. The frame calls fetch
 * their target from RenderSystem each time and do nothing when it is absent.
 */
#include "ZRV_Engine/RenderAPI.h"

#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/ImGuiMesh.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderSystem.h"

#include <cstdio>

namespace ZRV_Engine
{
namespace
{
RenderAPI* s_Instance = nullptr;
}

RenderAPI* CreateRenderSystem(ZRVConfig& config, void* window)
{
    if (s_Instance)
        return nullptr;
    // Written as a negated comparison so that a NaN size is refused too, since every ordered
    // comparison with NaN is false. The depth check below works the same way.
    if (!(config.ScreenWidth >= 2.0f) || !(config.ScreenHeight >= 2.0f))
    {
        std::fprintf(stderr, "CreateRenderSystem: a screen of %g x %g pixels is too small\n", config.ScreenWidth,
                     config.ScreenHeight);
        return nullptr;
    }
    if (!(config.ScreenNear > 0.0f) || !(config.ScreenDepth > config.ScreenNear))
    {
        std::fprintf(stderr, "CreateRenderSystem: near %g and far %g give no depth range\n", config.ScreenNear,
                     config.ScreenDepth);
        return nullptr;
    }
    s_Instance = new RenderAPI;
    ZRV_CORE::RenderSystem::Initialize(config, window);
    s_Instance->CreateRenderInterfaces();
    return s_Instance;
}

void DestroyRenderSystem(RenderAPI* api)
{
    if (!api)
        return;
    ZRV_CORE::RenderSystem::Destroy();
    api->DestroyRenderInterfaces();
    delete api;
    if (api == s_Instance)
        s_Instance = nullptr;
}

void RenderAPI::CreateRenderInterfaces()
{
}

// The ImGui mesh and clipping rectangle are static members and would outlive the RenderAPI object,
// so both are reset here for the next start.
void RenderAPI::DestroyRenderInterfaces()
{
    if (ImGuiAPI::rawVertexMesh)
    {
        ImGuiAPI::rawVertexMesh->Destroy();
        delete ImGuiAPI::rawVertexMesh;
        ImGuiAPI::rawVertexMesh = nullptr;
    }
    ImGuiAPI::rawClippingRect = ZRV_RECT_DATA();
}

void RenderAPI::Render()
{
    // The camera goes first, because the passes compute their view-projection and planes from the
    // view it rebuilds.
    if (ZRV_CORE::Camera* camera = ZRV_CORE::RenderSystem::GetCamera())
        camera->Render();
    if (ZRV_CORE::ProcessManager* processes = ZRV_CORE::RenderSystem::GetProcessManager())
        processes->Render();
}

void RenderAPI::PresentScene()
{
    if (ZRV_CORE::ProcessManager* processes = ZRV_CORE::RenderSystem::GetProcessManager())
        processes->PresentScene();
}

void RenderAPI::SetFullScreenState(bool fullScreen)
{
    if (ZRV_CORE::RenderContextManager* context = ZRV_CORE::RenderSystem::GetRenderContextManager())
        context->SetFullScreenState(fullScreen);
}
}
