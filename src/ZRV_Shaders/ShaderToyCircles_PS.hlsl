#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "ShaderToy.hlsli"

// Rings running outwards from the centre, over a grid of pulsing dots.
float4 main(ShaderToyOut input) : SV_TARGET
{
    float2 p = input.TexCoord * 2.0 - 1.0;
    float rings = sin(length(p) * 30.0 - input.Clock * 4.0) * 0.5 + 0.5;
    float2 cell = frac(p * 6.0) - 0.5;
    float dots = smoothstep(0.25, 0.2, length(cell) + 0.1 * sin(input.Clock * 3.0 + input.Data.y));
    float3 c = float3(rings, rings * 0.4 + dots * 0.6, 1.0 - rings);
    return float4(saturate(c), 1.0);
}
