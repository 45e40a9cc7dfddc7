/*
 * Keeps the state a frame is drawn from: a private copy of the configuration, the shared managers,
 * the camera planes and an array of passes indexed by ProcessNameEnum. CreateProcesses has to run
 * before Render, since the pass and plane pointers start out null. The inline setters write
 * straight into the configuration copy, and GetConfig hands the same copy out for reading.
 */
#pragma once

#include "ZRV_Engine/DebugRenderMode.h"
#include "ZRV_Engine/Frustum.h"
#include "ZRV_Engine/Process.h"
#include "ZRV_Engine/ProcessNameEnum.h"
#include "ZRV_Engine/RenderManagers.h"
#include "ZRV_Engine/RenderModeEnum.h"
#include "ZRV_Engine/ZRVConfig.h"

namespace ZRV_CORE
{
// The eight passes, their managers, the configuration copy and the camera planes.
class ProcessManager
{
public:
    // Copies the configuration and creates the passes, all active.
    void CreateProcesses(ZRV_Engine::ZRVConfig& config);
    void DestroyProcesses();
    // View-projection, the six planes, then every active pass in order.
    void Render();
    void PresentScene();
    void SetActive(ProcessNameEnum pass, bool active);
    bool GetActive(ProcessNameEnum pass) const;

    // This setter and those after it change only m_Config; the ZRVConfig given to CreateProcesses
    // is not written back.
    void SetLightingEnable(bool enable) { m_Config.LightingEnable = enable; }
    bool GetLightingEnable() const { return m_Config.LightingEnable; }
    void SetGodRayEnable(bool enable) { m_Config.GodRayEnable = enable; }
    bool GetGodRayEnable() const { return m_Config.GodRayEnable; }
    void SetBloomEnable(bool enable) { m_Config.BloomEnable = enable; }
    bool GetBloomEnable() const { return m_Config.BloomEnable; }
    void SetSSAOEnable(bool enable) { m_Config.SSAOEnable = enable; }
    bool GetSSAOEnable() const { return m_Config.SSAOEnable; }
    void SetGlowEnable(bool enable) { m_Config.GlowEnable = enable; }
    bool GetGlowEnable() const { return m_Config.GlowEnable; }
    void SetDepthOfFieldEnable(bool enable) { m_Config.DepthOfFieldEnable = enable; }
    bool GetDepthOfFieldEnable() const { return m_Config.DepthOfFieldEnable; }
    void SetScrenSpaceRenderingEnable(bool enable) { m_Config.ScrenSpaceRenderingEnable = enable; }
    bool GetScrenSpaceRenderingEnable() const { return m_Config.ScrenSpaceRenderingEnable; }
    void SetRenderMode(ZRV_Engine::RenderModeEnum mode) { m_Config.RenderMode = mode; }
    void SetDebugRenderMode(ZRV_Engine::DebugRenderMode mode) { m_Config.DebugRenderMode = mode; }
    // Stores the two numbers and resizes nothing by itself.
    void SetWindowDimension(float width, float height)
    {
        m_Config.ScreenWidth = width;
        m_Config.ScreenHeight = height;
    }

    const ZRV_Engine::ZRVConfig& GetConfig() const { return m_Config; }
    const ZRV_Engine::Frustum* GetFrustum() const { return m_Frustum; }
    RenderManagers* GetRenderManagers() { return &m_Managers; }
    // The index is not checked, so pass must lie in 0 to 7; pn_ProcessCount is one past the end.
    // The result is null until the passes exist.
    Process* GetProcess(ProcessNameEnum pass) const { return m_Processes[pass]; }

private:
    RenderManagers m_Managers;
    ZRV_Engine::ZRVConfig m_Config;
    ZRV_Engine::Frustum* m_Frustum = nullptr;
    // One slot for each pass, with the enum value as the index, so renumbering the enum also
    // changes which slot a pass uses.
    Process* m_Processes[pn_ProcessCount] = {};
};
}
