#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"
#include "SpotLight.hlsli"
#include "SpotLightShadow.hlsli"

float4 main(LightOut input) : SV_TARGET
{
    LitSurface s = ReadSurface(input.Position, input.ViewRay);
    if (s.Empty)
        return float4(0, 0, 0, 0);
    return float4(SpotLight(s) * ShadowFactor(s.Position), 1.0);
}
