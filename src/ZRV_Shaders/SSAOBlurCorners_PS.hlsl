#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

SSAO_BLUR_BUFFER(b0);
Texture2D RawOcclusion : register(t0);
SamplerState LinearWrap : register(s0);

// The 4 x 4 box of the plain blur (texels -2 to +1 around this one) from four
// linear taps, each at the shared corner of a 2 x 2 quarter of it, where the
// filter averages the four texels in equal parts.
float4 main(FullScreenOut input) : SV_TARGET
{
    float2 texel = 1.0 / max(float2(SSAOBlurScreenWidth, SSAOBlurScreenHeight), 1.0);
    // The pixel's centre lies half a texel past a corner.
    float2 corner = floor(input.Position.xy);
    float2 low = (corner - 1.0) * texel;
    float2 high = (corner + 1.0) * texel;
    float sum = RawOcclusion.Sample(LinearWrap, low).r + RawOcclusion.Sample(LinearWrap, float2(high.x, low.y)).r +
                RawOcclusion.Sample(LinearWrap, float2(low.x, high.y)).r + RawOcclusion.Sample(LinearWrap, high).r;
    float o = sum * 0.25;
    return float4(o, o, o, 1.0);
}
