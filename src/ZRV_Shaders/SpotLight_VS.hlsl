#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "LightVertex.hlsli"

LightOut main(StaticVertex input)
{
    return VolumeLightVertex(input);
}
