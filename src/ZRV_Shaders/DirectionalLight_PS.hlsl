#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Lighting.hlsli"
#include "LightVertex.hlsli"

DIRECTIONAL_LIGHT_BUFFER(b0);
AMBIENT_BUFFER(b2);
FOG_BUFFER(b3);
Texture2D Occlusion : register(t3);

// Height fog along the eye ray, from the start distance on; 0 at zero density.
float FogAmount(float3 worldPosition)
{
    float3 ray = worldPosition - FogCameraPosition;
    float distance = length(ray);
    float travelled = distance - FogStartDistance;
    if (FogGlobalDensity <= 0.0 || travelled <= 0.0)
        return 0.0;
    float rise = FogHeightFalloff * ray.y / distance;
    float integral = abs(rise) > 1e-4 ? (1.0 - exp(-rise * travelled)) / rise : travelled;
    float amount = FogGlobalDensity * exp(-FogHeightFalloff * FogCameraPosition.y) * integral;
    return saturate(1.0 - exp(-amount));
}

float4 main(LightOut input) : SV_TARGET
{
    LitSurface s = ReadSurface(input.Position, input.ViewRay);
    if (s.Empty)
        return float4(0, 0, 0, 0);
    float3 toEye = normalize(-s.Position);
    float3 toLight = normalize(DirLightDirection.xyz);
    float3 color = SurfaceLight(s.Surface, toLight, toEye) * DirLightColor * DirLightStrength;

    float occlusion = Occlusion.Load(int3(int2(input.Position.xy), 0)).r;
    float3 worldNormal = normalize(mul((float3x3)FogCameraInvView, s.Surface.Normal));
    float3 ambient = lerp(AmbientDown, AmbientUp, saturate(worldNormal.y * 0.5 + 0.5));
    color += ambient * s.Surface.Albedo * occlusion;

    float fog = FogAmount(mul(FogCameraInvView, float4(s.Position, 1.0)).xyz);
    float highlight = pow(saturate(dot(-toEye, toLight)), 8.0);
    float3 fogColor = lerp(FogColor, FogHighlightColor, highlight);
    return float4(color * (1.0 - fog) + fogColor * fog, 1.0);
}
