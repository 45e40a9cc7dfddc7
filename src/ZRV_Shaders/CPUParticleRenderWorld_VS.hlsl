#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "CPUParticle.hlsli"

ParticleOut main(uint id : SV_VertexID)
{
    return ParticleVertex(id, false);
}
