#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Blur.hlsli"

float4 main(BlurOut input) : SV_TARGET
{
    return BlurPixel(input);
}
