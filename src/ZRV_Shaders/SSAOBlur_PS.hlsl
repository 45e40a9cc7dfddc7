#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

SSAO_BLUR_BUFFER(b0);
Texture2D RawOcclusion : register(t0);
SamplerState LinearWrap : register(s0);

// A 4 x 4 box: exactly one tile of the noise, so its pattern averages out.
float4 main(FullScreenOut input) : SV_TARGET
{
    float2 texel = 1.0 / max(float2(SSAOBlurScreenWidth, SSAOBlurScreenHeight), 1.0);
    float sum = 0.0;
    [unroll] for (int y = -2; y < 2; ++y)
        [unroll] for (int x = -2; x < 2; ++x)
            sum += RawOcclusion.Sample(LinearWrap, input.TexCoord + float2(x, y) * texel).r;
    float o = sum / 16.0;
    return float4(o, o, o, 1.0);
}
