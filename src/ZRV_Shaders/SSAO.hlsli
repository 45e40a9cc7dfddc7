// The inputs of both SSAO shaders and the plain one's occlusion.

DEPTH_PARAMS_BUFFER(b0);
SSAO_KERNEL_BUFFER(b1);
SSAO_BUFFER(b2);
Texture2D<float> SceneDepthMap : register(t0);
Texture2D NoiseMap : register(t1);
Texture2D GBufferB : register(t2);
SamplerState PointWrap : register(s0);

// At a pixel with geometry (depth `d` at `texel`): kernel samples in the
// hemisphere around the normal, turned by the tiled noise; a sample counts as
// occluded when the scene in front of it is nearer to the eye and above the
// surface, weighted by how close it is (range check).
float4 AmbientOcclusion(LightOut input, int3 texel, float d)
{
    float3 position = ViewPositionFromDepth(input.ViewRay, d, DepthProjection10, DepthProjection11);
    float3 normal = normalize(GBufferB.Load(texel).xyz);
    float3 random = float3(NoiseMap.Sample(PointWrap, input.TexCoord * SSAONoiseScale).xy, 0.0);
    float3 tangent = random - normal * dot(random, normal);
    if (dot(tangent, tangent) < 1e-6)
        tangent = abs(normal.x) < 0.9 ? float3(1, 0, 0) : float3(0, 1, 0);
    tangent = normalize(tangent - normal * dot(tangent, normal));
    float3 bitangent = cross(normal, tangent);

    // The noise tiles once every 4 pixels: its scale is a quarter of the screen.
    float2 screen = SSAONoiseScale * 4.0;
    uint count = min(SSAOKernelSize, 128u);
    float occlusion = 0.0;
    for (uint i = 0; i < count; ++i)
    {
        // The stored samples grow in length along the array: spread over all of it.
        float3 k = SSAOKernel[(i * 128u) / count].xyz;
        float3 sample = position + (tangent * k.x + bitangent * k.y + normal * k.z) * SSAORadius;
        float4 clip = mul(SSAOProjection, float4(sample, 1.0));
        if (clip.w <= 1e-6)
            continue;
        float2 uv = clip.xy / clip.w * float2(0.5, -0.5) + 0.5;
        if (any(uv < 0.0) || any(uv >= 1.0))
            continue;
        float sd = SceneDepthMap.Load(int3(int2(uv * screen), 0));
        if (IsBackground(sd))
            continue;
        float sceneZ = ViewDepthFromDepth(sd, DepthProjection10, DepthProjection11);
        // The scene point there; only points above this pixel's tangent plane
        // occlude, so that a flat surface seen at a grazing angle stays open.
        float2 ndc = clip.xy / clip.w;
        float3 scene = float3(ndc.x * -sceneZ / SSAOProjection[0][0], ndc.y * -sceneZ / SSAOProjection[1][1], sceneZ);
        float3 offset = scene - position;
        float range = smoothstep(0.0, 1.0, SSAORadius / max(length(offset), 1e-4));
        bool inFront = sceneZ >= sample.z + 0.02 * SSAORadius;
        bool above = dot(offset, normal) > 0.05 * SSAORadius;
        occlusion += (inFront && above ? 1.0 : 0.0) * range;
    }
    float visible = count > 0 ? 1.0 - occlusion / float(count) : 1.0;
    float result = pow(saturate(visible), max(SSAOPower, 0.0));
    return float4(result, result, result, 1.0);
}
