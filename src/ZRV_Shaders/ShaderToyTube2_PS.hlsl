#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "ShaderToy.hlsli"

// A winding square tube: its centre swings with the clock.
float4 main(ShaderToyOut input) : SV_TARGET
{
    float2 p = input.TexCoord * 2.0 - 1.0;
    p -= 0.3 * float2(sin(input.Clock * 0.7), cos(input.Clock * 0.9));
    float r = max(max(abs(p.x), abs(p.y)), 1e-3);
    float depth = 0.5 / r + input.Clock * 3.0;
    float glow = 0.5 + 0.5 * sin(depth * 6.2831853 + input.Data.w);
    float3 c = lerp(float3(1.0, 0.3, 0.1), float3(0.1, 1.0, 0.6), glow) * saturate(r * 1.2);
    return float4(c, 1.0);
}
