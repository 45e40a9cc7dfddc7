#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferPixel.hlsli"

GBufferTargets main(GBufferOut input)
{
    return MaterialGBuffer(input);
}
