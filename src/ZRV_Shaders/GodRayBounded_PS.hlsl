#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GodRays.hlsli"

GOD_RAY_BUFFER(b0);
OCCLUSION_BUFFER(b1);
Texture2D OcclusionMap : register(t0);
SamplerState LinearClamp : register(s0);

// Beyond this many uv units a side of the square has no bound.
static const float k_Unbounded = 1.0e8;

// The march of GodRay_PS, taking only the samples that can land on the
// sprite's square: the occlusion map is black around it, and skipped samples
// would add exactly zero. The skipped steps still advance the position and
// the decay, so the samples taken are the same values.
float4 main(FullScreenOut input) : SV_TARGET
{
    float2 source;
    uint count = min(GodRaySampleCount, 1024u);
    if (count == 0 || !SourceOnScreen(GodRayClipPosition, source))
        return float4(0, 0, 0, 1);
    float2 uv = input.TexCoord;
    float2 step = (uv - source) * (GodRayDensity / float(count));

    // The square in texels, with one texel for the linear filter's reach and
    // one for rounding; the clamped filter repeats a square that meets an edge.
    float2 mapSize;
    OcclusionMap.GetDimensions(mapSize.x, mapSize.y);
    float2 centre = source * OcclusionScreenSize;
    float reach = OcclusionGodRaySize * 0.5 + 2.0;
    float2 lo = (centre - reach) / mapSize;
    float2 hi = (centre + reach) / mapSize;
    for (int e = 0; e < 2; ++e)
    {
        if (centre[e] - reach <= 1.0)
            lo[e] = -k_Unbounded;
        if (centre[e] + reach >= mapSize[e] - 1.0)
            hi[e] = k_Unbounded;
    }

    // Sample i lies at uv + (source - uv) * t with t = (i + 1) * density / count.
    float tLo = -k_Unbounded;
    float tHi = k_Unbounded;
    float2 toSource = source - uv;
    for (int a = 0; a < 2; ++a)
    {
        if (abs(toSource[a]) < 1.0e-7)
        {
            if (uv[a] < lo[a] || uv[a] > hi[a])
                return float4(0, 0, 0, 1);
            continue;
        }
        float t0 = (lo[a] - uv[a]) / toSource[a];
        float t1 = (hi[a] - uv[a]) / toSource[a];
        tLo = max(tLo, min(t0, t1));
        tHi = min(tHi, max(t0, t1));
    }
    if (tLo > tHi)
        return float4(0, 0, 0, 1);
    float from = 0.0;
    float to = float(count) - 1.0;
    if (GodRayDensity != 0.0)
    {
        float perT = float(count) / GodRayDensity;
        float i0 = tLo * perT - 1.0;
        float i1 = tHi * perT - 1.0;
        from = max(from, ceil(min(i0, i1)));
        to = min(to, floor(max(i0, i1)));
    }
    else if (tLo > 0.0 || tHi < 0.0)
        return float4(0, 0, 0, 1);
    if (from > to)
        return float4(0, 0, 0, 1);
    uint first = uint(from);
    uint last = uint(to);

    float decay = 1.0;
    for (uint k = 0; k < first; ++k)
    {
        uv -= step;
        decay *= GodRayDecay;
    }
    float3 color = float3(0, 0, 0);
    for (uint i = first; i <= last; ++i)
    {
        uv -= step;
        color += OcclusionMap.SampleLevel(LinearClamp, uv, 0).rgb * decay * GodRayWeight;
        decay *= GodRayDecay;
    }
    return float4(color * GodRayExposure, 1);
}
