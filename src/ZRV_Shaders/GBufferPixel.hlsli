// The G-buffer pixel shaders' inputs: the subset's material and its five maps.

#include "GBufferEncoding.hlsli"

MATERIAL_BUFFER(b0);
Texture2D DiffuseMap : register(t0);
Texture2D NormalMap : register(t1);
Texture2D RoughnessMap : register(t2);
Texture2D EmissiveMap : register(t3);
Texture2D MetallicMap : register(t4);
SamplerState LinearWrap : register(s0);

// The normal map through the interpolated frame; a frame without tangents
// (shards) keeps the vertex normal.
float3 MappedNormal(GBufferOut input)
{
    float3 n = normalize(input.Normal);
    float3 t = input.Tangent;
    float3 b = input.Bitangent;
    if (dot(t, t) < 1e-8 || dot(b, b) < 1e-8)
        return n;
    float3 m = NormalMap.Sample(LinearWrap, input.TexCoord).xyz * 2.0 - 1.0;
    float3 mapped = normalize(t) * m.x + normalize(b) * m.y + n * m.z;
    return dot(mapped, mapped) > 1e-8 ? normalize(mapped) : n;
}

GBufferTargets EncodeGBuffer(float3 albedo, float roughness, float3 normal, float metallic, float3 emissive)
{
    GBufferTargets output;
    output.Albedo = float4(saturate(albedo), saturate(roughness));
    output.Normal = float4(normal, metallic);
    // The glow is added onto the lighting weighted by its alpha: 1 where
    // something emits, 0 elsewhere so that the lighting stays as it was.
    output.Glow = float4(emissive, any(emissive > 0.0) ? 1.0 : 0.0);
    return output;
}

// Everything from the five maps and the material values.
GBufferTargets MaterialGBuffer(GBufferOut input)
{
    float2 uv = input.TexCoord;
    float3 albedo = MaterialDiffuse * DiffuseMap.Sample(LinearWrap, uv).rgb;
    float roughness = MaterialRoughness * RoughnessMap.Sample(LinearWrap, uv).r;
    float metallic = MaterialMetallic * MetallicMap.Sample(LinearWrap, uv).r;
    float3 emissive = MaterialEmissive * MaterialEmissiveIntensity * EmissiveMap.Sample(LinearWrap, uv).rgb;
    return EncodeGBuffer(albedo, roughness, MappedNormal(input), metallic, emissive);
}
