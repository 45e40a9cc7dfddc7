// What the deferred light shaders share: the G-buffer inputs (scene depth t0,
// GBufferATarget t1, GBufferBTarget t2), the depth parameters at b1, the
// surface rebuilt at a pixel, and the lighting model.

#include "GBufferEncoding.hlsli"

Texture2D<float> SceneDepthMap : register(t0);
Texture2D GBufferA : register(t1);
Texture2D GBufferB : register(t2);
DEPTH_PARAMS_BUFFER(b1);

static const float k_Pi = 3.14159265;

struct LitSurface
{
    GBufferSurface Surface;
    float3 Position; // view space
    bool Empty;      // no geometry at this pixel
};

// `ray`: any view-space point on the pixel's view ray.
LitSurface ReadSurface(float4 screenPosition, float3 ray)
{
    int3 texel = int3(int2(screenPosition.xy), 0);
    LitSurface s;
    float d = SceneDepthMap.Load(texel);
    s.Empty = IsBackground(d) || abs(ray.z) < 1e-8;
    s.Surface = DecodeGBuffer(GBufferA.Load(texel), GBufferB.Load(texel));
    s.Position = s.Empty ? float3(0, 0, 0) : ViewPositionFromDepth(ray, d, DepthProjection10, DepthProjection11);
    return s;
}

float3 SpecularColor(GBufferSurface s)
{
    return lerp(float3(0.04, 0.04, 0.04), s.Albedo, s.Metallic);
}

// Lambert diffuse x (1 - metallic) plus a normalised Blinn-Phong lobe that
// narrows as roughness falls; `toLight` and `toEye` are unit vectors.
float3 SurfaceLight(GBufferSurface s, float3 toLight, float3 toEye)
{
    float nDotL = saturate(dot(s.Normal, toLight));
    if (nDotL <= 0.0)
        return float3(0, 0, 0);
    float3 halfway = normalize(toLight + toEye);
    float shininess = exp2(11.0 * (1.0 - saturate(s.Roughness)) + 1.0);
    float lobe = (shininess + 8.0) / (8.0 * k_Pi) * pow(saturate(dot(s.Normal, halfway)), shininess);
    float3 diffuse = s.Albedo * (1.0 - s.Metallic) / k_Pi;
    return (diffuse + SpecularColor(s) * lobe) * nDotL * k_Pi;
}

// 1 at the light, smoothly to exactly 0 at the radius range.
float RangeFade(float distance, float invRange)
{
    float x = saturate(distance * invRange);
    float f = 1.0 - x * x;
    return f * f;
}
