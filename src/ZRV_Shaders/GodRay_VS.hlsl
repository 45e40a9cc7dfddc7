#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "MeshVertex.hlsli"

// Drawn on the premade quad.
FullScreenOut main(StaticVertex input)
{
    return QuadVertex(input);
}
