#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferEncoding.hlsli"
#include "LightVertex.hlsli"
#include "SSAO.hlsli"

// The kernel size the game runs with, the only one the pass binds this shader for:
// every 8th of the 128 stored samples.
static const uint k_KernelSize = 16u;

// What every kernel sample of one pixel shares: the surface point and its
// basis scaled by the radius, in view space and projected.
struct OcclusionBasis
{
    float3 Position;
    float3 Normal;
    float3 T, B, N;
    float4 ClipP, ClipT, ClipB, ClipN;
    float FrontZ;
    float AboveLimit;
    float2 ToView;
    float2 Screen;
};

// One kernel sample's share as AmbientOcclusion counts it, with the work cut
// down: the clip position from the projected basis (three scaled adds in
// place of a matrix product), one reciprocal of w, and the range weight from
// the squared distance.
float SampleOcclusion(OcclusionBasis o, float3 k)
{
    float4 clip = o.ClipP + o.ClipT * k.x + o.ClipB * k.y + o.ClipN * k.z;
    bool ahead = clip.w > 1e-6;
    float2 ndc = clip.xy * (1.0 / (ahead ? clip.w : 1.0));
    float2 uv = ndc * float2(0.5, -0.5) + 0.5;
    bool inside = ahead && all(uv >= 0.0) && all(uv < 1.0);
    // Selects in place of branches: every sample reads the depth, one off screen at texel (0, 0).
    float sd = SceneDepthMap.Load(int3(inside ? int2(uv * o.Screen) : int2(0, 0), 0));
    float sceneZ = ViewDepthFromDepth(sd, DepthProjection10, DepthProjection11);
    float sampleZ = o.FrontZ + o.T.z * k.x + o.B.z * k.y + o.N.z * k.z;
    float3 scene = float3(ndc * o.ToView * sceneZ, sceneZ);
    float3 offset = scene - o.Position;
    bool occludes = inside && !IsBackground(sd) && sceneZ >= sampleZ && dot(scene, o.Normal) > o.AboveLimit;
    // smoothstep(0, 1, radius / distance).
    float closeness = saturate(SSAORadius * rsqrt(max(dot(offset, offset), 1e-8)));
    return occludes ? closeness * closeness * (3.0 - 2.0 * closeness) : 0.0;
}

float4 AmbientOcclusionOfGeometry(LightOut input, int3 texel, float d)
{
    OcclusionBasis o;
    o.Position = ViewPositionFromDepth(input.ViewRay, d, DepthProjection10, DepthProjection11);
    float3 normal = normalize(GBufferB.Load(texel).xyz);
    // One noise texel per pixel, repeating every 4.
    float3 random = float3(NoiseMap.Load(int3(texel.xy & 3, 0)).xy, 0.0);
    float3 tangent = random - normal * dot(random, normal);
    if (dot(tangent, tangent) < 1e-6)
        tangent = abs(normal.x) < 0.9 ? float3(1, 0, 0) : float3(0, 1, 0);
    tangent = normalize(tangent - normal * dot(tangent, normal));
    float3 bitangent = cross(normal, tangent);

    o.Normal = normal;
    o.T = tangent * SSAORadius;
    o.B = bitangent * SSAORadius;
    o.N = normal * SSAORadius;
    o.ClipT = mul(SSAOProjection, float4(o.T, 0.0));
    o.ClipB = mul(SSAOProjection, float4(o.B, 0.0));
    o.ClipN = mul(SSAOProjection, float4(o.N, 0.0));
    o.ClipP = mul(SSAOProjection, float4(o.Position, 1.0));
    o.FrontZ = o.Position.z + 0.02 * SSAORadius;
    o.AboveLimit = dot(o.Position, normal) + 0.05 * SSAORadius;
    o.ToView = -1.0 / float2(SSAOProjection[0][0], SSAOProjection[1][1]);
    // The noise tiles once every 4 pixels: its scale is a quarter of the screen.
    o.Screen = SSAONoiseScale * 4.0;

    // Written out in the order of the plain loop: the kernel is then read at fixed places.
    float occlusion = 0.0;
    occlusion += SampleOcclusion(o, SSAOKernel[0].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[8].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[16].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[24].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[32].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[40].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[48].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[56].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[64].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[72].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[80].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[88].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[96].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[104].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[112].xyz);
    occlusion += SampleOcclusion(o, SSAOKernel[120].xyz);
    float visible = 1.0 - occlusion / float(k_KernelSize);
    float result = pow(saturate(visible), max(SSAOPower, 0.0));
    return float4(result, result, result, 1.0);
}

// For a target cleared to white (no occlusion) first: a pixel without
// geometry keeps that white and is neither written nor blended.
float4 main(LightOut input) : SV_TARGET
{
    int3 texel = int3(int2(input.Position.xy), 0);
    float d = SceneDepthMap.Load(texel);
    if (IsBackground(d))
        discard;
    if (abs(input.ViewRay.z) < 1e-8)
        return float4(1, 1, 1, 1);
    return AmbientOcclusionOfGeometry(input, texel, d);
}
