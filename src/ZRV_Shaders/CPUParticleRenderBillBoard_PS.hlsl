#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "CPUParticle.hlsli"

float4 main(ParticleOut input) : SV_TARGET
{
    return ParticlePixel(input);
}
