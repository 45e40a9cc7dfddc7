#pragma once

namespace ZRV_Engine
{
// Bits: model bounds from the G-buffer pass, light shapes from the lighting pass.
enum DebugRenderMode : int
{
    drm_None = 0,
    drm_ModelBounds = 1,
    drm_LightShapes = 2,
};
}
