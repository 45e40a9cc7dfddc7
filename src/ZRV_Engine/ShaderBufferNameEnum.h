/*
 * Numbers the constant buffers: each value indexes both the buffers and the size table in
 * ShaderManager, so the two orders must match, and neighbouring values can be bound as one range.
 */
#pragma once

namespace ZRV_CORE
{
enum ShaderBufferNameEnum
{
    MatrixBuffer = 0,
    ObjectMatrixBuffer,
    ScreenMatrixBuffer,
    ParticleMatrixBuffer,
    BlurBuffer,
    BoneBuffer,
    DirectionalLightBuffer,
    AmbientBuffer,
    PointLightBuffer,
    SpotLightBuffer,
    DepthParamsBuffer,
    SpriteBuffer,
    MaterialBuffer,
    FogBuffer,
    DepthOfFieldBuffer,
    GodRayBuffer,
    OcclusionBuffer,
    DeformerBuffer,
    ReservedBuffer,
    SSAOKernelBuffer,
    SampleSetBuffer,
    SSAOBuffer,
    SSAOBlurBuffer,
    BloomBuffer,
    ShaderToyBuffer,
    ParticleUpdateBuffer,
    ShaderBufferCount,
};
static_assert(ShaderBufferCount == 26);
}
