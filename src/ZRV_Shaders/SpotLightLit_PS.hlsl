#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"
#include "SpotLight.hlsli"

// For a target whose every surface already holds an alpha of 1: a pixel the
// light does not reach adds nothing there, so it is dropped.
float4 main(LightOut input) : SV_TARGET
{
    LitSurface s = ReadSurface(input.Position, input.ViewRay);
    if (s.Empty)
        discard;
    float3 light = SpotLight(s);
    if (all(light == 0.0))
        discard;
    return float4(light, 1.0);
}
