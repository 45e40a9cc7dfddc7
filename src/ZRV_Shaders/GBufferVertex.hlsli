// The G-buffer vertex shaders' shared transform: object, view, projection.

OBJECT_MATRIX_BUFFER(b0);

GBufferOut ToGBuffer(float3 position, float2 texCoord, float3 normal, float3 tangent, float3 bitangent)
{
    GBufferOut output;
    float4 world = mul(ObjectWorld, float4(position, 1.0));
    output.ViewPosition = mul(ObjectView, world);
    output.Position = mul(ObjectProjection, output.ViewPosition);
    output.TexCoord = texCoord;
    output.Normal = mul((float3x3)ObjectNormal, normal);
    output.Tangent = mul((float3x3)ObjectNormal, tangent);
    output.Bitangent = mul((float3x3)ObjectNormal, bitangent);
    return output;
}
