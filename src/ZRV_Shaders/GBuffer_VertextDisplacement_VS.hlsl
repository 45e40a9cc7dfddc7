#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "GBufferVertex.hlsli"

DEFORMER_BUFFER(b1);

// Each deformer pushes world-space vertices away from its position: by its
// strength at the position, falling off with the squared distance.
float3 Deform(float3 world, float3 worldNormal)
{
    [unroll] for (int i = 0; i < 4; ++i)
    {
        float strength = Deformers[i].w;
        if (strength == 0.0)
            continue;
        float3 away = world - Deformers[i].xyz;
        float distanceSq = dot(away, away);
        float3 direction = distanceSq > 1e-8 ? away * rsqrt(distanceSq) : normalize(worldNormal);
        world += direction * (strength / (1.0 + distanceSq));
    }
    return world;
}

GBufferOut main(StaticVertex input)
{
    float3 n = WorldNormal(input.Normal);
    float3 world = Deform(SeparatedWorldPosition(input.Position, n), n);
    return FromWorld(world, input.TexCoord, n, WorldNormal(input.Tangent), WorldNormal(input.Bitangent));
}
