#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

PARTICLE_UPDATE_BUFFER(b0);
StructuredBuffer<GpuParticle> Current : register(t0);
RWStructuredBuffer<GpuParticle> Next : register(u0);

// 390 groups of 1024 cover the 200000 particles; the rest do nothing.
[numthreads(1024, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint count, stride;
    Current.GetDimensions(count, stride);
    if (id.x >= count)
        return;
    GpuParticle particle = Current[id.x];
    particle.Position.xyz += particle.Velocity.xyz * ParticleDeltaTime;
    Next[id.x] = particle;
}
