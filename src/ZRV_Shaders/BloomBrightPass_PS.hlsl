#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

BLOOM_BUFFER(b0);
Texture2D Scene : register(t0);
SamplerState PointClamp : register(s0);

// What exceeds the threshold, rescaled to 0 to 1.
float4 main(FullScreenOut input) : SV_TARGET
{
    float3 c = Scene.Sample(PointClamp, input.TexCoord).rgb;
    return float4(saturate((c - BloomThreshold) / max(1.0 - BloomThreshold, 1e-4)), 1.0);
}
