#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

DEPTH_OF_FIELD_BUFFER(b0);
// Stand-in colour until the pass that binds this slot is written.
float4 main(FullScreenOut input) : SV_TARGET
{
    return float4(0.5, 0.5, 0.5, 1.0);
}
