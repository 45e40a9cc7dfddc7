#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferVertex.hlsli"

GBufferOut main(StaticVertex input)
{
    return ToGBuffer(input.Position, input.TexCoord, input.Normal, input.Tangent, input.Bitangent);
}
