#pragma once

#include <cstddef>
#include <cstdint>

namespace ZRV_Engine
{
// The renderer's start-up record. Its layout is part of the interface: the
// Rendering library fills it field by field.
struct ZRVConfig
{
    float ScreenWidth = 0.0f;  // back-buffer and target width (pixels)
    float ScreenHeight = 0.0f; // back-buffer and target height (pixels)
    float ScreenDepth = 0.0f;  // far plane distance
    float ScreenNear = 0.0f;   // near plane distance
    std::int32_t Reserved = 1;
    bool FullScreen = false;
    bool VSync = false;
    bool LightingEnable = true;
    bool GodRayEnable = false;
    bool BloomEnable = false;
    bool SSAOEnable = true;
    bool GlowEnable = true;
    bool DepthOfFieldEnable = false;
    bool ScrenSpaceRenderingEnable = true;
    std::int32_t RenderMode = 0;      // RenderModeEnum
    std::int32_t DebugRenderMode = 0; // DebugRenderMode bits
};

static_assert(sizeof(ZRVConfig) == 40);
static_assert(offsetof(ZRVConfig, Reserved) == 16);
static_assert(offsetof(ZRVConfig, FullScreen) == 20);
static_assert(offsetof(ZRVConfig, ScrenSpaceRenderingEnable) == 28);
static_assert(offsetof(ZRVConfig, RenderMode) == 32);
static_assert(offsetof(ZRVConfig, DebugRenderMode) == 36);
}
