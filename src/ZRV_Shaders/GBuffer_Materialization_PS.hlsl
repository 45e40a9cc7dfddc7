#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferPixel.hlsli"

DEFORMER_BUFFER(b1);

GBufferTargets main(GBufferOut input)
{
    return StandInGBuffer(input, float3(0.8, 0.8, 1.0));
}
