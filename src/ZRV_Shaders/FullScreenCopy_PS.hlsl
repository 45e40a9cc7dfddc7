#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

Texture2D Source : register(t0);
SamplerState Sampler0 : register(s0);

float4 main(FullScreenOut input) : SV_TARGET
{
    return Source.Sample(Sampler0, input.TexCoord);
}
