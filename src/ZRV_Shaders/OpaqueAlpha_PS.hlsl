#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

// Added over a target: its colour stays, its alpha becomes 1 (what rays of
// zero strength leave behind).
float4 main(FullScreenOut input) : SV_TARGET
{
    return float4(0, 0, 0, 1);
}
