// The shadow of both shadowed spot shaders, from the light's depth map.

Texture2D<float> ShadowMap : register(t3);
SamplerComparisonState ShadowCompare : register(s2);

static const float k_ShadowMapSize = 1024.0;

// 3 x 3 comparisons around the light-clip position; outside the map is lit.
float ShadowFactor(float3 viewPosition)
{
    float4 clip = mul(SpotLightShadowMatrix, float4(viewPosition, 1.0));
    if (clip.w <= 0.0)
        return 1.0;
    float3 ndc = clip.xyz / clip.w;
    float2 uv = ndc.xy * float2(0.5, -0.5) + 0.5;
    float texel = 1.0 / k_ShadowMapSize;
    float lit = 0.0;
    [unroll] for (int y = -1; y <= 1; ++y)
        [unroll] for (int x = -1; x <= 1; ++x)
            lit += ShadowMap.SampleCmpLevelZero(ShadowCompare, uv + float2(x, y) * texel, ndc.z);
    return lit / 9.0;
}

// The lighting pass keeps a point sampler with clamped addressing in slot 0.
SamplerState ShadowGatherPoint : register(s0);

// Texel depths from a gather of the 2 x 2 texels (columns, rows) around a
// texel corner, compared as the comparison sampler does: lit where the
// position's depth is less, texels outside the map read as 1. Components:
// x (left, lower), y (right, lower), z (right, upper), w (left, upper).
float GatherLit(float2 corner, float2 columns, float2 rows, float2 columnWeights, float2 rowWeights, float depth)
{
    float4 texels = ShadowMap.Gather(ShadowGatherPoint, corner);
    float2 columnIn = step(0.0, columns) * step(columns, k_ShadowMapSize - 1.0);
    float2 rowIn = step(0.0, rows) * step(rows, k_ShadowMapSize - 1.0);
    float4 inside = float4(columnIn.x * rowIn.y, columnIn.y * rowIn.y, columnIn.y * rowIn.x, columnIn.x * rowIn.x);
    float4 compared = inside > 0.5 ? texels : float4(1.0, 1.0, 1.0, 1.0);
    float4 lit = depth < compared ? float4(1.0, 1.0, 1.0, 1.0) : float4(0.0, 0.0, 0.0, 0.0);
    float4 weights = float4(columnWeights.x * rowWeights.y, columnWeights.y * rowWeights.y,
                            columnWeights.y * rowWeights.x, columnWeights.x * rowWeights.x);
    return dot(lit, weights);
}

// The same nine bilinear comparisons from four gathers: taps one texel apart
// cover a 4 x 4 block, whose columns and rows weigh (1 - f, 1, 1, f) for the
// position's fraction f between texel centres.
float ShadowFactorGathered(float3 viewPosition)
{
    float4 clip = mul(SpotLightShadowMatrix, float4(viewPosition, 1.0));
    if (clip.w <= 0.0)
        return 1.0;
    float3 ndc = clip.xyz / clip.w;
    float2 texelPosition = (ndc.xy * float2(0.5, -0.5) + 0.5) * k_ShadowMapSize - 0.5;
    float2 first = floor(texelPosition);
    float2 f = texelPosition - first;
    float2 g = 1.0 - f;
    // A gather on a texel corner takes the four texels around it, whatever the rounding.
    float texel = 1.0 / k_ShadowMapSize;
    float2 corner = first * texel;
    float2 left = float2(first.x - 1.0, first.x);
    float2 right = float2(first.x + 1.0, first.x + 2.0);
    float2 upper = float2(first.y - 1.0, first.y);
    float2 lower = float2(first.y + 1.0, first.y + 2.0);
    float lit = GatherLit(corner, left, upper, float2(g.x, 1.0), float2(g.y, 1.0), ndc.z);
    lit += GatherLit(corner + float2(2.0 * texel, 0.0), right, upper, float2(1.0, f.x), float2(g.y, 1.0), ndc.z);
    lit += GatherLit(corner + float2(0.0, 2.0 * texel), left, lower, float2(g.x, 1.0), float2(1.0, f.y), ndc.z);
    lit += GatherLit(corner + float2(2.0 * texel, 2.0 * texel), right, lower, float2(1.0, f.x), float2(1.0, f.y),
                     ndc.z);
    return lit / 9.0;
}
