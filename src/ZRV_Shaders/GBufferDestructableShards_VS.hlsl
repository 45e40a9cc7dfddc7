#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

OBJECT_MATRIX_BUFFER(b0);

GBufferOut main(StaticVertex input)
{
    GBufferOut output;
    float4 world = mul(ObjectWorld, float4(input.Position, 1.0));
    output.ViewPosition = mul(ObjectView, world);
    output.Position = mul(ObjectProjection, output.ViewPosition);
    output.TexCoord = input.TexCoord;
    output.Normal = mul((float3x3)ObjectNormal, input.Normal);
    output.Tangent = mul((float3x3)ObjectNormal, input.Tangent);
    output.Bitangent = mul((float3x3)ObjectNormal, input.Bitangent);
    return output;
}
