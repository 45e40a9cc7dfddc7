#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"


FullScreenOut main(uint id : SV_VertexID)
{
    return FullScreenTriangle(id);
}
