#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Sprite.hlsli"

float4 main(FullScreenOut input) : SV_TARGET
{
    return SpritePixel(input);
}
