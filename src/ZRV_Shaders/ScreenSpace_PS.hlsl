#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

SPRITE_BUFFER(b0);
Texture2D SpriteTexture : register(t0);
SamplerState LinearWrap : register(s0);

// Stand-in until the screen-space pass is written: the sprite tinted.
float4 main(FullScreenOut input) : SV_TARGET
{
    float2 uv = lerp(SpriteUVStart, SpriteUVEnd, input.TexCoord);
    float4 texel = SpriteTexture.Sample(LinearWrap, uv);
    return float4(texel.rgb * float3(1, 1, 1) + SpriteColor, texel.a * SpriteAlpha);
}
