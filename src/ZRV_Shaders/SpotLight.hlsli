// The spot light of both spot shaders: the cone between the cosines of half
// the inner and half the outer angle, faded to 0 at the radius range.

SPOT_LIGHT_BUFFER(b0);

float ConeFade(float cosAngle)
{
    if (SpotLightCosInner > SpotLightCosOuter)
        return smoothstep(SpotLightCosOuter, SpotLightCosInner, cosAngle);
    return cosAngle >= SpotLightCosOuter ? 1.0 : 0.0;
}

float3 SpotLight(LitSurface s)
{
    float3 toLight = SpotLightPosition - s.Position;
    float distance = length(toLight);
    if (distance < 1e-6)
        return float3(0, 0, 0);
    toLight /= distance;
    float fade = RangeFade(distance, SpotLightInvRange) * ConeFade(dot(-toLight, normalize(SpotLightDirection)));
    if (fade <= 0.0)
        return float3(0, 0, 0);
    return SurfaceLight(s.Surface, toLight, normalize(-s.Position)) * SpotLightColor * SpotLightStrength.x * fade;
}
