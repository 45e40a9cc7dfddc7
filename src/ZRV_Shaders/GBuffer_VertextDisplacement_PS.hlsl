#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferPixel.hlsli"

GBufferTargets main(GBufferOut input)
{
    return StandInGBuffer(input, float3(0.8, 1.0, 0.8));
}
