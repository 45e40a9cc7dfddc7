#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

OCCLUSION_BUFFER(b0);
Texture2D Rays : register(t0);
SamplerState PointClamp : register(s0);

float4 main(FullScreenOut input) : SV_TARGET
{
    return float4(Rays.Sample(PointClamp, input.TexCoord).rgb * OcclusionGodRayColor, 1);
}
