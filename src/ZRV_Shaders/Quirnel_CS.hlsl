#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

PARTICLE_UPDATE_BUFFER(b0);
RWStructuredBuffer<GpuParticle> Particles : register(u0);

// Stand-in: advances each particle by its velocity.
[numthreads(256, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    GpuParticle particle = Particles[id.x];
    particle.Position.xyz += particle.Velocity.xyz * ParticleDeltaTime;
    Particles[id.x] = particle;
}
