#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"

POINT_LIGHT_BUFFER(b0);

float4 main(LightOut input) : SV_TARGET
{
    LitSurface s = ReadSurface(input.Position, input.ViewRay);
    if (s.Empty)
        return float4(0, 0, 0, 0);
    float3 toLight = PointLightPosition - s.Position;
    float distance = length(toLight);
    float fade = RangeFade(distance, PointLightInvRange);
    if (fade <= 0.0 || distance < 1e-6)
        return float4(0, 0, 0, 0);
    float3 color = SurfaceLight(s.Surface, toLight / distance, normalize(-s.Position));
    return float4(color * PointLightColor * PointLightStrength * fade, 1.0);
}
