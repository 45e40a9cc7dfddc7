#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"
#include "SpotLight.hlsli"

// The spot light over an opaque target: unreached pixels are dropped.
float4 main(LightOut input) : SV_TARGET
{
    LitSurface s = ReachedSurface(input.Position, input.ViewRay);
    float3 light = SpotLight(s);
    if (all(light == 0.0))
        discard;
    return float4(light, 1.0);
}
