#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

Texture2D Source : register(t0);
SamplerState LinearClamp : register(s0);

struct BlurOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float2 Step : TEXCOORD1;
};

// Nine taps of a normalised Gaussian (sigma about 2 texels) along one axis.
float4 main(BlurOut input) : SV_TARGET
{
    static const float weights[5] = {0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162};
    float4 sum = Source.Sample(LinearClamp, input.TexCoord) * weights[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += Source.Sample(LinearClamp, input.TexCoord + input.Step * i) * weights[i];
        sum += Source.Sample(LinearClamp, input.TexCoord - input.Step * i) * weights[i];
    }
    return sum;
}
