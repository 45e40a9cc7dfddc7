#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"

POINT_LIGHT_BUFFER(b0);

// A rim: strongest where the view grazes the surface, faded by the range.
float4 main(LightOut input) : SV_TARGET
{
    LitSurface s = ReadSurface(input.Position, input.ViewRay);
    if (s.Empty)
        return float4(0, 0, 0, 0);
    float fade = RangeFade(length(PointLightPosition - s.Position), PointLightInvRange);
    float facing = saturate(dot(s.Surface.Normal, normalize(-s.Position)));
    float rim = pow(1.0 - facing, 3.0);
    return float4(s.Surface.Albedo * PointLightColor * PointLightStrength * rim * fade, 1.0);
}
