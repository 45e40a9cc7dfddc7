// The shadow of both shadowed spot shaders, from the light's depth map.

Texture2D<float> ShadowMap : register(t3);
SamplerComparisonState ShadowCompare : register(s2);

// 3 x 3 comparisons around the light-clip position; outside the map is lit.
float ShadowFactor(float3 viewPosition)
{
    float4 clip = mul(SpotLightShadowMatrix, float4(viewPosition, 1.0));
    if (clip.w <= 0.0)
        return 1.0;
    float3 ndc = clip.xyz / clip.w;
    float2 uv = ndc.xy * float2(0.5, -0.5) + 0.5;
    float texel = 1.0 / 1024.0;
    float lit = 0.0;
    [unroll] for (int y = -1; y <= 1; ++y)
        [unroll] for (int x = -1; x <= 1; ++x)
            lit += ShadowMap.SampleCmpLevelZero(ShadowCompare, uv + float2(x, y) * texel, ndc.z);
    return lit / 9.0;
}
