#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

BLOOM_BUFFER(b0);
Texture2D Scene : register(t0);
Texture2D Bloom : register(t1);
SamplerState LinearWrap : register(s0);

float3 Saturation(float3 c, float saturation)
{
    float grey = dot(c, float3(0.3, 0.59, 0.11));
    return max(lerp(float3(grey, grey, grey), c, saturation), 0.0);
}

float4 main(FullScreenOut input) : SV_TARGET
{
    float3 scene = Scene.Sample(LinearWrap, input.TexCoord).rgb;
    float3 bloom = Bloom.Sample(LinearWrap, input.TexCoord).rgb;
    return float4(scene + Saturation(bloom, BloomSaturation) * BloomIntensity, 1.0);
}
