#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"
#include "SpotLight.hlsli"
#include "SpotLightShadow.hlsli"

// For a target whose every surface already holds an alpha of 1 (a full-screen
// light drew first): there a pixel outside the cone and range adds nothing
// under the additive blend, so it leaves before the nine shadow comparisons;
// a rasterizer skips the rest of a block whose pixels have all left.
float4 main(LightOut input) : SV_TARGET
{
    LitSurface s = ReadSurface(input.Position, input.ViewRay);
    if (s.Empty)
        discard;
    float3 light = SpotLight(s);
    if (all(light == 0.0))
        discard;
    return float4(light * ShadowFactor(s.Position), 1.0);
}
