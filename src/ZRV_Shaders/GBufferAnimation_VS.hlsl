#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferVertex.hlsli"

BONE_BUFFER(b1);

GBufferOut main(SkinnedVertex input)
{
    return ToGBuffer(input.Position, input.TexCoord, input.Normal, input.Tangent, input.Bitangent);
}
