// The one G-buffer encoding, shared by every pass that writes or reads it.
//   GBufferATarget (RGBA8):   rgb albedo (material diffuse x diffuse map),
//                             a roughness (material x roughness map).
//   GBufferBTarget (RGBA16F): xyz unit view-space normal (normal map through
//                             the vertex tangent and bitangent), w metallic
//                             (material x metallic map).
//   GlowTarget:               rgb emissive colour x intensity x emissive map,
//                             a 1 where something emits, else 0.
// Position is never stored: view z = -P11 / (d + P10) from the [0, 1] scene
// depth d and projection elements 10 and 11; x and y follow the pixel's view
// ray (any view-space point on it, scaled to that z).

struct GBufferSurface
{
    float3 Albedo;
    float Roughness;
    float3 Normal;
    float Metallic;
};

GBufferSurface DecodeGBuffer(float4 a, float4 b)
{
    GBufferSurface s;
    s.Albedo = a.rgb;
    s.Roughness = a.a;
    s.Normal = normalize(b.xyz);
    s.Metallic = b.w;
    return s;
}

float ViewDepthFromDepth(float d, float p10, float p11)
{
    return -p11 / (d + p10);
}

// The view-space point on `ray` (a view-space direction with z != 0) at depth d.
float3 ViewPositionFromDepth(float3 ray, float d, float p10, float p11)
{
    return ray * (ViewDepthFromDepth(d, p10, p11) / ray.z);
}

// Cleared pixels: nothing was drawn there.
bool IsBackground(float d)
{
    return d >= 1.0;
}
