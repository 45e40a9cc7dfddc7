/*
 * Creates the render passes, runs them in the order of their enum values and deletes them. All
 * passes share one manager table, one configuration copy and one frustum, which live in or belong
 * to this object, so it must stay in place while they exist. CreateProcesses comes first, then
 * Render and PresentScene for each frame, and DestroyProcesses last.
 */
#include "ZRV_Engine/ProcessManager.h"

#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DebugLinesProcess.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/DefferedLightingProcess.h"
#include "ZRV_Engine/FinalPresentProcess.h"
#include "ZRV_Engine/GBufferProcess.h"
#include "ZRV_Engine/GlowProcess.h"
#include "ZRV_Engine/PreProcess.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderPassTimer.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/SSAOProcess.h"
#include "ZRV_Engine/ScreenSpaceProcess.h"

namespace ZRV_CORE
{
namespace
{
// The passes' names for the benchmark's timing, in run order.
constexpr const char* k_PassNames[pn_ProcessCount] = {
    "pre-process", "G-buffer", "SSAO", "lighting", "glow", "screen space", "debug lines", "final present"};
}

void ProcessManager::CreateProcesses(ZRV_Engine::ZRVConfig& config)
{
    // The passes point at this copy, so later changes to the caller's configuration do not reach
    // them.
    m_Config = config;
    // The pointers are taken once, so RenderSystem must have its managers ready by now, and
    // replacing one later leaves the old pointer here.
    m_Managers.ContextManager = RenderSystem::GetRenderContextManager();
    m_Managers.TargetManager = RenderSystem::GetRenderTargetManager();
    m_Managers.RasterizerManager = RenderSystem::GetRasterizerManager();
    m_Managers.SamplerManager = RenderSystem::GetSamplerStateManager();
    m_Managers.BlendManager = RenderSystem::GetBlendStateManager();
    m_Managers.DepthStateManager = RenderSystem::GetDepthStateManager();
    m_Managers.DepthTextureManager = RenderSystem::GetDepthTextureManager();
    m_Managers.DebugManager = RenderSystem::GetDebugRenderManager();
    m_Managers.ShaderManager = RenderSystem::GetShaderManager();
    m_Managers.ResourceManager = RenderSystem::GetResourceManager();
    m_Managers.DataManager = RenderSystem::GetRenderDataManager();
    m_Managers.ParticleManager = RenderSystem::GetParticleManager();
    m_Managers.TextManager = RenderSystem::GetTextManager();
    m_Managers.Camera = RenderSystem::GetCamera();

    // The index decides when a pass runs, not the order of these lines: SSAO is created after
    // lighting but comes before it in the name table.
    m_Processes[pn_PreProcess] = new PreProcess;
    m_Processes[pn_GBufferProcess] = new GBufferProcess;
    m_Processes[pn_DefferedLightingProcess] = new DefferedLightingProcess;
    m_Processes[pn_SSAOProcess] = new SSAOProcess;
    m_Processes[pn_DebugLinesProcess] = new DebugLinesProcess;
    m_Processes[pn_ScreenSpaceProcess] = new ScreenSpaceProcess;
    m_Processes[pn_GlowProcess] = new GlowProcess;
    m_Processes[pn_FinalPresentProcess] = new FinalPresentProcess;

    m_Frustum = new ZRV_Engine::Frustum;
    // Each slot is used without a null test, so a new enum value needs its object created above.
    for (Process* process : m_Processes)
    {
        process->SetRenderManager(&m_Managers, m_Frustum);
        process->SetRenderConfig(&m_Config);
    }
}

void ProcessManager::DestroyProcesses()
{
    // The reference lets the null be stored in the array itself, where Render, SetActive and
    // GetActive test for it.
    for (Process*& process : m_Processes)
    {
        delete process;
        process = nullptr;
    }
    delete m_Frustum;
    m_Frustum = nullptr;
    // Drops the borrowed manager pointers; the managers themselves are not deleted here.
    m_Managers = RenderManagers();
}

void ProcessManager::Render()
{
    // The frustum exists just as long as the passes do, so a null one means there is nothing to
    // render.
    if (!m_Frustum)
        return;
    const Matrix4 viewProjection = m_Managers.DataManager->GetProjectionMatrix() * m_Managers.Camera->GetViewMatrix();
    // Rebuilt before the first pass, so all passes of a frame see the same camera planes.
    m_Frustum->CreateFrustum(viewProjection);
    for (int pass = 0; pass < pn_ProcessCount; ++pass)
    {
        Process* process = m_Processes[pass];
        if (!process || !process->IsActive())
            continue;
        // Comes after the test for activity, so a pass that is switched off leaves no mark in the
        // timing.
        ZRV_Engine::RenderPassTimer::Mark(k_PassNames[pass]);
        process->Render();
    }
    ZRV_Engine::RenderPassTimer::Mark("after the passes");
}

void ProcessManager::PresentScene()
{
    ZRV_Engine::RenderPassTimer::Mark("present");
    m_Managers.ContextManager->PresentSwapChain();
    // Cleared after presenting, once the passes have had their chance to draw them; lines meant to
    // stay visible must be added again for the next frame.
    m_Managers.DebugManager->ResetDebugLines();
}

void ProcessManager::SetActive(ProcessNameEnum pass, bool active)
{
    // An unknown pass, or one not created yet, is ignored, so a setting made before
    // CreateProcesses is lost.
    if (pass >= 0 && pass < pn_ProcessCount && m_Processes[pass])
        m_Processes[pass]->SetActive(active);
}

bool ProcessManager::GetActive(ProcessNameEnum pass) const
{
    // False also covers a pass that is out of range or does not exist.
    return pass >= 0 && pass < pn_ProcessCount && m_Processes[pass] && m_Processes[pass]->IsActive();
}
}
