#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

SAMPLE_SET_BUFFER(b0);
DEPTH_PARAMS_BUFFER(b1);
// Stand-in colour until the pass that binds this slot is written.
float4 main(FullScreenOut input) : SV_TARGET
{
    return float4(0.05, 0.05, 0.05, 1.0);
}
