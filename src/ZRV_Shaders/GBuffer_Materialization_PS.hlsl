#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferPixel.hlsli"

// Record 0: the materializer's world position and radius.
DEFORMER_BUFFER(b1);

// Only what lies inside the sphere is drawn, with an emissive rim at its
// surface; the metallic map (slot 4) is not bound on this path.
GBufferTargets main(GBufferOut input)
{
    float radius = Deformers[0].w;
    float distance = length(input.WorldPosition - Deformers[0].xyz);
    if (!(distance <= radius))
        discard;
    float2 uv = input.TexCoord;
    float3 albedo = MaterialDiffuse * DiffuseMap.Sample(LinearWrap, uv).rgb;
    float roughness = MaterialRoughness * RoughnessMap.Sample(LinearWrap, uv).r;
    float3 emissive = MaterialEmissive * MaterialEmissiveIntensity * EmissiveMap.Sample(LinearWrap, uv).rgb;
    float rimWidth = max(radius * 0.1, 1e-4);
    float rim = saturate(1.0 - (radius - distance) / rimWidth);
    emissive += float3(0.3, 0.8, 1.0) * rim;
    return EncodeGBuffer(albedo, roughness, MappedNormal(input), MaterialMetallic, emissive);
}
