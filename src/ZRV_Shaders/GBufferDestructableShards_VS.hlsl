#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferVertex.hlsli"

// Shard vertices are world positions: only view and projection apply.
GBufferOut main(StaticVertex input)
{
    return FromWorld(input.Position, input.TexCoord, input.Normal, input.Tangent, input.Bitangent);
}
