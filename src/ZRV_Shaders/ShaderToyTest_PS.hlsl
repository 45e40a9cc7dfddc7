#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "ShaderToy.hlsli"

// The scene as it stands.
float4 main(ShaderToyOut input) : SV_TARGET
{
    return TintedScene(input, float3(1.0, 1.0, 1.0));
}
