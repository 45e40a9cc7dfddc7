#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"
#include "SpotLight.hlsli"
#include "SpotLightShadow.hlsli"

// The shadowed spot light over an opaque target: unreached and unlit pixels
// are dropped before the nine shadow comparisons.
float4 main(LightOut input) : SV_TARGET
{
    LitSurface s = ReachedSurface(input.Position, input.ViewRay);
    float3 light = SpotLight(s);
    if (all(light == 0.0))
        discard;
    return float4(light * ShadowFactorGathered(s.Position), 1.0);
}
