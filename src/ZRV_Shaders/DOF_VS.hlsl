#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "MeshVertex.hlsli"

FullScreenOut main(StaticVertex input)
{
    return QuadVertex(input);
}
