#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

Texture2D SkyTexture : register(t0);
SamplerState LinearWrap : register(s0);

struct SkyOut
{
    float4 Position : SV_POSITION;
    float3 Direction : TEXCOORD0;
};

// Equirectangular: the top row of the texture is straight up.
float4 main(SkyOut input) : SV_TARGET
{
    float3 d = normalize(input.Direction);
    float2 uv = float2(atan2(d.z, d.x) * 0.15915494 + 0.5, acos(clamp(d.y, -1.0, 1.0)) * 0.31830989);
    return float4(SkyTexture.SampleLevel(LinearWrap, uv, 0).rgb, 1.0);
}
