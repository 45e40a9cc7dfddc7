#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "ShaderToy.hlsli"

// Flying down a striped tube: depth from the distance to the centre.
float4 main(ShaderToyOut input) : SV_TARGET
{
    float2 p = input.TexCoord * 2.0 - 1.0;
    float r = max(length(p), 1e-3);
    float depth = 1.0 / r + input.Clock * (2.3 + input.Data.z);
    float angle = atan2(p.y, p.x) / 6.2831853;
    float stripes = step(0.5, frac(depth)) * 0.6 + step(0.5, frac(angle * 8.0)) * 0.4;
    float3 c = float3(0.2, 0.6, 1.0) * stripes * saturate(r * 1.5);
    return float4(c, 1.0);
}
