#pragma once

namespace ZRV_CORE
{
enum TextureTargetsEnum
{
    BackBufferTarget = 0,
    SceneTarget = 1,
    GlowTarget = 2,
    GBufferATarget = 3,
    GBufferBTarget = 4,
    AuxiliaryTarget = 5,
    LightingTarget = 6,
    OcclusionTarget = 7,
    ScratchTargetA = 8,
    ScratchTargetB = 9,
    HalfTarget0 = 10,
    HalfTarget1 = 11,
    HalfTarget2 = 12,
    DoubleSizeTarget = 13,
    TextureTargetCount = 14,
};
}
