#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferPixel.hlsli"

GBufferTargets main(GBufferOut input)
{
    return StandInGBuffer(input, float3(1.0, 0.8, 0.8));
}
