#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

Texture2D<float> Depth : register(t0);
SamplerState Sampler0 : register(s0);

// Depth d shown as the grey (d, d, d).
float4 main(FullScreenOut input) : SV_TARGET
{
    float d = Depth.Sample(Sampler0, input.TexCoord);
    return float4(d, d, d, 1.0);
}
