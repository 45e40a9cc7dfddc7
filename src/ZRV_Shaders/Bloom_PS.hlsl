#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

BLOOM_BUFFER(b0);
// Stand-in colour until the pass that binds this slot is written.
float4 main(FullScreenOut input) : SV_TARGET
{
    return float4(0, 0, 0, 1.0);
}
