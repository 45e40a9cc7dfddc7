#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

Texture2D ParticleTexture : register(t1);
SamplerState LinearWrap : register(s0);

// Stand-in until particles are drawn: the texture tinted by the particle.
float4 main(ParticleOut input) : SV_TARGET
{
    return input.Color * ParticleTexture.Sample(LinearWrap, input.TexCoord);
}
