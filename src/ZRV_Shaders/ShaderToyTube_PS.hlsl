#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "ShaderToy.hlsli"

// Stand-in effect until the game's full-screen effects are written: the scene tinted.
float4 main(ShaderToyOut input) : SV_TARGET
{
    return TintedScene(input, float3(0.8, 1.0, 0.8));
}
