// The sprite pixel shaders' inputs: the sprite record and its texture.

SPRITE_BUFFER(b0);
Texture2D SpriteTexture : register(t0);
SamplerState LinearWrap : register(s0);

// Stand-in until the screen-space pass is written: the sprite tinted.
float4 SpriteStandIn(FullScreenOut input, float3 tint)
{
    float2 uv = lerp(SpriteUVStart, SpriteUVEnd, input.TexCoord);
    float4 texel = SpriteTexture.Sample(LinearWrap, uv);
    return float4(texel.rgb * tint + SpriteColor, texel.a * SpriteAlpha);
}
