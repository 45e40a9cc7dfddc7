#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

DEPTH_PARAMS_BUFFER(b0);
SSAO_KERNEL_BUFFER(b1);
SSAO_BUFFER(b2);
// Stand-in colour until the pass that binds this slot is written.
float4 main(FullScreenOut input) : SV_TARGET
{
    return float4(1, 1, 1, 1.0);
}
