// The sprite pixel shaders' inputs: the sprite record and its texture.

SPRITE_BUFFER(b0);
Texture2D SpriteTexture : register(t0);
SamplerState LinearWrap : register(s0);

float2 SpriteUV(float2 uv)
{
    return lerp(SpriteUVStart, SpriteUVEnd, uv);
}

// Colour multiplies the texel, alpha its alpha.
float4 SpritePixel(FullScreenOut input)
{
    float4 texel = SpriteTexture.Sample(LinearWrap, SpriteUV(input.TexCoord));
    return float4(texel.rgb * SpriteColor, texel.a * SpriteAlpha);
}
