#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferEncoding.hlsli"
#include "LightVertex.hlsli"
#include "SSAO.hlsli"

// For a target cleared to white (no occlusion) first: a pixel without
// geometry keeps that white, and a block of them skips the kernel.
float4 main(LightOut input) : SV_TARGET
{
    int3 texel = int3(int2(input.Position.xy), 0);
    float d = SceneDepthMap.Load(texel);
    if (IsBackground(d))
        discard;
    if (abs(input.ViewRay.z) < 1e-8)
        return float4(1, 1, 1, 1);
    return AmbientOcclusion(input, texel, d);
}
