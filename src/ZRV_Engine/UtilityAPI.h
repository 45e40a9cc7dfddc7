#pragma once

#include "ZRV_Engine/DebugRenderMode.h"
#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/RenderModeEnum.h"
#include "ZRV_Engine/Renderable.h"

namespace ZRV_Engine
{
// Effect switches, view modes and the projection store.
class UtilityAPI
{
public:
    void SetLightingEnable(bool enable);
    bool GetLightingEnable();
    void SetGodRayEnable(bool enable);
    bool GetGodRayEnable();
    void SetBloomEnable(bool enable);
    bool GetBloomEnable();
    void SetSSAOEnable(bool enable);
    bool GetSSAOEnable();
    void SetGlowEnable(bool enable);
    bool GetGlowEnable();
    void SetDepthOfFieldEnable(bool enable);
    bool GetDepthOfFieldEnable();
    void SetScrenSpaceRenderingEnable(bool enable);
    bool GetScrenSpaceRenderingEnable();
    void SetRenderMode(RenderModeEnum mode);
    void SetDebugRenderMode(DebugRenderMode mode);
    void SetDebugRenderMode(int mode) { SetDebugRenderMode(static_cast<DebugRenderMode>(mode)); }

    const Matrix4& GetProjectionMatrix();
    const Matrix4& GetInvProjectionMatrix();
    float GetScreenNear();
    float GetScreenDepth();
    // The aspect ratio at start-up.
    float GetScreenAspectRation();
    int GetScreenWidth();
    int GetScreenHeight();
    // The renderable under a window position, or null.
    Renderable* QueryRenderables(int x, int y);
};
}
