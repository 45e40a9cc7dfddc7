#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferPixel.hlsli"

GBufferTargets main(GBufferOut input)
{
    return StandInGBuffer(input, float3(1.0, 1.0, 1.0));
}
