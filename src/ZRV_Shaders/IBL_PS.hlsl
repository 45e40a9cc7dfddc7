#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"

SAMPLE_SET_BUFFER(b0);
Texture2D Occlusion : register(t3);
Texture2D SkyMap : register(t4);
SamplerState LinearClamp : register(s1);

struct ImageLightOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float3 ViewRay : TEXCOORD1;
    float3 ToWorld0 : TEXCOORD2;
    float3 ToWorld1 : TEXCOORD3;
    float3 ToWorld2 : TEXCOORD4;
};

// The sky is an equirectangular map: longitude across, latitude down (v 0 straight up).
float3 Sky(float3 direction)
{
    float3 d = normalize(direction);
    float u = atan2(d.x, -d.z) / (2.0 * k_Pi) + 0.5;
    float v = acos(clamp(d.y, -1.0, 1.0)) / k_Pi;
    return SkyMap.SampleLevel(LinearClamp, float2(u, v), 0).rgb;
}

// Sample point i as a cosine-weighted direction around `axis`.
float3 AroundAxis(float3 axis, float2 point2)
{
    float3 helper = abs(axis.y) < 0.99 ? float3(0, 1, 0) : float3(1, 0, 0);
    float3 tangent = normalize(cross(helper, axis));
    float3 bitangent = cross(axis, tangent);
    float phi = 2.0 * k_Pi * point2.x;
    float cosTheta = sqrt(saturate(1.0 - point2.y));
    float sinTheta = sqrt(saturate(point2.y));
    return tangent * (cos(phi) * sinTheta) + bitangent * (sin(phi) * sinTheta) + axis * cosTheta;
}

float4 main(ImageLightOut input) : SV_TARGET
{
    LitSurface s = ReadSurface(input.Position, input.ViewRay);
    if (s.Empty)
        return float4(0, 0, 0, 0);
    float3 n = s.Surface.Normal;
    float3 r = reflect(normalize(s.Position), n);
    float3 normal = normalize(float3(dot(input.ToWorld0, n), dot(input.ToWorld1, n), dot(input.ToWorld2, n)));
    float3 reflected = normalize(float3(dot(input.ToWorld0, r), dot(input.ToWorld1, r), dot(input.ToWorld2, r)));
    float roughness = saturate(s.Surface.Roughness);

    uint count = min(uint(SampleSetCount), 40u);
    float3 diffuse = float3(0, 0, 0);
    float3 specular = float3(0, 0, 0);
    for (uint i = 0; i < count; ++i)
    {
        float2 p = SampleSet[i].xy;
        diffuse += Sky(AroundAxis(normal, p));
        specular += Sky(normalize(lerp(reflected, AroundAxis(reflected, p), roughness)));
    }
    if (count > 0)
    {
        diffuse /= float(count);
        specular /= float(count);
    }
    float occlusion = Occlusion.Load(int3(int2(input.Position.xy), 0)).r;
    float3 color = diffuse * s.Surface.Albedo * (1.0 - s.Surface.Metallic) + specular * SpecularColor(s.Surface);
    return float4(color * occlusion, 1.0);
}
