#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "ShaderToy.hlsli"

// A turning spiral of stars around the centre.
float4 main(ShaderToyOut input) : SV_TARGET
{
    float2 p = input.TexCoord * 2.0 - 1.0;
    float r = length(p);
    float a = atan2(p.y, p.x);
    float arms = sin(a * 3.0 + r * 12.0 - input.Clock * (1.0 + input.Data.x));
    float core = exp(-r * 4.0);
    float stars = step(0.985, frac(sin(dot(floor(p * 80.0), float2(12.9898, 78.233))) * 43758.5453));
    float3 c = float3(0.5, 0.3, 0.9) * saturate(arms * 0.5 + 0.5) * (1.0 - r) + float3(1.0, 0.9, 0.7) * core + stars;
    return float4(saturate(c), 1.0);
}
