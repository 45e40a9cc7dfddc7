#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

Texture2D BlurredGlow : register(t0);
Texture2D Glow : register(t1);
SamplerState LinearClamp : register(s0);

// The blurred glow, read at half size as the copy up would, and the sharp
// glow in one addition. The additive blend weighs colour by alpha and the
// target clamps alpha to 1: that alpha carries the sum of both weighted colours.
float4 main(FullScreenOut input) : SV_TARGET
{
    float4 blurred = BlurredGlow.Sample(LinearClamp, input.TexCoord);
    float4 sharp = Glow.Load(int3(int2(input.Position.xy), 0));
    float alpha = min(blurred.a + sharp.a, 1.0);
    float3 weighted = blurred.rgb * blurred.a + sharp.rgb * sharp.a;
    return alpha > 0.0 ? float4(weighted / alpha, alpha) : float4(0, 0, 0, 0);
}
