#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferEncoding.hlsli"
#include "GodRays.hlsli"

OCCLUSION_BUFFER(b0);
Texture2D<float> SceneDepthMap : register(t0);
Texture2D Sprite : register(t1);
SamplerState LinearClamp : register(s1);

// The sprite, GodRaySize pixels across, on the projected source, only where
// the scene depth is the far plane: geometry in front of it blocks the rays.
float4 main(FullScreenOut input) : SV_TARGET
{
    float2 source;
    if (!SourceOnScreen(OcclusionClipPosition, source) || OcclusionGodRaySize <= 0.0)
        return float4(0, 0, 0, 1);
    float2 local = (input.Position.xy - source * OcclusionScreenSize) / OcclusionGodRaySize + 0.5;
    if (any(local < 0.0) || any(local > 1.0))
        return float4(0, 0, 0, 1);
    if (!IsBackground(SceneDepthMap.Load(int3(int2(input.Position.xy), 0))))
        return float4(0, 0, 0, 1);
    float4 texel = Sprite.Sample(LinearClamp, local);
    return float4(texel.rgb * texel.a, 1);
}
