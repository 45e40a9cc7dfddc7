#include "ZRV_Engine/UtilityAPI.h"

#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSystem.h"

namespace ZRV_Engine
{
namespace
{
using ZRV_CORE::RenderSystem;

const Matrix4& Idle()
{
    static const Matrix4 s_Identity;
    return s_Identity;
}
}

void UtilityAPI::SetLightingEnable(bool enable)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetLightingEnable(enable);
}

bool UtilityAPI::GetLightingEnable()
{
    ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager();
    return processes && processes->GetLightingEnable();
}

void UtilityAPI::SetGodRayEnable(bool enable)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetGodRayEnable(enable);
}

bool UtilityAPI::GetGodRayEnable()
{
    ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager();
    return processes && processes->GetGodRayEnable();
}

void UtilityAPI::SetBloomEnable(bool enable)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetBloomEnable(enable);
}

bool UtilityAPI::GetBloomEnable()
{
    ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager();
    return processes && processes->GetBloomEnable();
}

void UtilityAPI::SetSSAOEnable(bool enable)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetSSAOEnable(enable);
}

bool UtilityAPI::GetSSAOEnable()
{
    ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager();
    return processes && processes->GetSSAOEnable();
}

void UtilityAPI::SetGlowEnable(bool enable)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetGlowEnable(enable);
}

bool UtilityAPI::GetGlowEnable()
{
    ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager();
    return processes && processes->GetGlowEnable();
}

void UtilityAPI::SetDepthOfFieldEnable(bool enable)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetDepthOfFieldEnable(enable);
}

bool UtilityAPI::GetDepthOfFieldEnable()
{
    ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager();
    return processes && processes->GetDepthOfFieldEnable();
}

void UtilityAPI::SetScrenSpaceRenderingEnable(bool enable)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetScrenSpaceRenderingEnable(enable);
}

bool UtilityAPI::GetScrenSpaceRenderingEnable()
{
    ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager();
    return processes && processes->GetScrenSpaceRenderingEnable();
}

void UtilityAPI::SetRenderMode(RenderModeEnum mode)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetRenderMode(mode);
}

void UtilityAPI::SetDebugRenderMode(DebugRenderMode mode)
{
    if (ZRV_CORE::ProcessManager* processes = RenderSystem::GetProcessManager())
        processes->SetDebugRenderMode(mode);
}

const Matrix4& UtilityAPI::GetProjectionMatrix()
{
    ZRV_CORE::RenderDataManager* data = RenderSystem::GetRenderDataManager();
    return data ? data->GetProjectionMatrix() : Idle();
}

const Matrix4& UtilityAPI::GetInvProjectionMatrix()
{
    ZRV_CORE::RenderDataManager* data = RenderSystem::GetRenderDataManager();
    return data ? data->GetInvProjectionMatrix() : Idle();
}

float UtilityAPI::GetScreenNear()
{
    ZRV_CORE::RenderDataManager* data = RenderSystem::GetRenderDataManager();
    return data ? data->GetScreenNear() : 0.0f;
}

float UtilityAPI::GetScreenDepth()
{
    ZRV_CORE::RenderDataManager* data = RenderSystem::GetRenderDataManager();
    return data ? data->GetScreenDepth() : 0.0f;
}

float UtilityAPI::GetScreenAspectRation()
{
    ZRV_CORE::RenderDataManager* data = RenderSystem::GetRenderDataManager();
    return data ? data->GetScreenAspectRation() : 0.0f;
}

int UtilityAPI::GetScreenWidth()
{
    ZRV_CORE::RenderDataManager* data = RenderSystem::GetRenderDataManager();
    return data ? int(data->GetScreenWidth()) : 0;
}

int UtilityAPI::GetScreenHeight()
{
    ZRV_CORE::RenderDataManager* data = RenderSystem::GetRenderDataManager();
    return data ? int(data->GetScreenHeight()) : 0;
}

Renderable* UtilityAPI::QueryRenderables(int x, int y)
{
    ZRV_CORE::RenderDataManager* data = RenderSystem::GetRenderDataManager();
    return data ? data->QueryRenderables(float(x), float(y)) : nullptr;
}
}
