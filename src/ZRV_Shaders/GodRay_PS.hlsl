#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GodRays.hlsli"

GOD_RAY_BUFFER(b0);
Texture2D OcclusionMap : register(t0);
SamplerState LinearClamp : register(s0);

// Marches from the pixel towards the source, each step weighted and decayed.
float4 main(FullScreenOut input) : SV_TARGET
{
    float2 source;
    uint count = min(GodRaySampleCount, 1024u);
    if (count == 0 || !SourceOnScreen(GodRayClipPosition, source))
        return float4(0, 0, 0, 1);
    float2 uv = input.TexCoord;
    float2 step = (uv - source) * (GodRayDensity / float(count));
    float3 color = float3(0, 0, 0);
    float decay = 1.0;
    for (uint i = 0; i < count; ++i)
    {
        uv -= step;
        color += OcclusionMap.SampleLevel(LinearClamp, uv, 0).rgb * decay * GodRayWeight;
        decay *= GodRayDecay;
    }
    return float4(color * GodRayExposure, 1);
}
