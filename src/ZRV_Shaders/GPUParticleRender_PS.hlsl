#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

float4 main(ColorOut input) : SV_TARGET
{
    return input.Color;
}
