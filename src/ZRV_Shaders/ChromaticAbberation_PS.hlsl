#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Sprite.hlsli"

// Red and blue are read a little to either side of green.
float4 main(FullScreenOut input) : SV_TARGET
{
    float2 uv = SpriteUV(input.TexCoord);
    float2 shift = float2(0.01, 0.0);
    float4 g = SpriteTexture.Sample(LinearWrap, uv);
    float r = SpriteTexture.Sample(LinearWrap, uv + shift).r;
    float b = SpriteTexture.Sample(LinearWrap, uv - shift).b;
    return float4(float3(r, g.g, b) * SpriteColor, g.a * SpriteAlpha);
}
