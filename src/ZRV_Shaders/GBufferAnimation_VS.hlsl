#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferVertex.hlsli"

BONE_BUFFER(b1);

#include "Skinning.hlsli"

GBufferOut main(SkinnedVertex input)
{
    float4x4 skin = SkinMatrix(input.Weights, input.Bones);
    float3 position = mul(skin, float4(input.Position, 1.0)).xyz;
    float3 normal = mul((float3x3)skin, input.Normal);
    float3 tangent = mul((float3x3)skin, input.Tangent);
    float3 bitangent = mul((float3x3)skin, input.Bitangent);
    return ToGBuffer(position, input.TexCoord, normal, tangent, bitangent);
}
