#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "CPUParticle.hlsli"

ParticleOut main(uint id : SV_VertexID, uint instance : SV_InstanceID)
{
    return ParticleVertex(id, instance);
}
