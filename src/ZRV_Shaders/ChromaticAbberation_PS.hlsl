#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Sprite.hlsli"

float4 main(FullScreenOut input) : SV_TARGET
{
    return SpriteStandIn(input, float3(1.0, 0.5, 0.5));
}
