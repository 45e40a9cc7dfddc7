#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

SSAO_BLUR_BUFFER(b0);
// Stand-in colour until the pass that binds this slot is written.
float4 main(FullScreenOut input) : SV_TARGET
{
    return float4(1, 1, 1, 1.0);
}
