// The spot light of both spot shaders: the cone between the cosines of half
// the inner and half the outer angle, faded to 0 at the radius range.

SPOT_LIGHT_BUFFER(b0);

float ConeFade(float cosAngle)
{
    if (SpotLightCosInner > SpotLightCosOuter)
        return smoothstep(SpotLightCosOuter, SpotLightCosInner, cosAngle);
    return cosAngle >= SpotLightCosOuter ? 1.0 : 0.0;
}

// How much of the light reaches a view-space position (0 outside the cone
// and range); `toLight` is the unit vector towards the light.
float SpotFade(float3 position, out float3 toLight)
{
    toLight = SpotLightPosition - position;
    float distance = length(toLight);
    if (distance < 1e-6)
        return 0.0;
    toLight /= distance;
    return RangeFade(distance, SpotLightInvRange) * ConeFade(dot(-toLight, normalize(SpotLightDirection)));
}

float3 SpotLight(LitSurface s)
{
    float3 toLight;
    float fade = SpotFade(s.Position, toLight);
    if (fade <= 0.0)
        return float3(0, 0, 0);
    return SurfaceLight(s.Surface, toLight, normalize(-s.Position)) * SpotLightColor * SpotLightStrength.x * fade;
}

// Drops a pixel the light cannot reach, from the scene depth alone: before
// the G-buffer reads, the surface model and any shadow tap. Only for a target
// whose every surface already holds an alpha of 1, where such a pixel would
// add nothing under the additive blend; a rasterizer then skips a block whose
// pixels have all left.
LitSurface ReachedSurface(float4 screenPosition, float3 ray)
{
    float d = SceneDepthMap.Load(int3(int2(screenPosition.xy), 0));
    if (IsBackground(d) || abs(ray.z) < 1e-8)
        discard;
    float3 toLight;
    if (SpotFade(ViewPositionFromDepth(ray, d, DepthProjection10, DepthProjection11), toLight) <= 0.0)
        discard;
    return ReadSurface(screenPosition, ray);
}
