#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

DIRECTIONAL_LIGHT_BUFFER(b0);
AMBIENT_BUFFER(b1);
FOG_BUFFER(b2);
// Stand-in colour until the pass that binds this slot is written.
float4 main(FullScreenOut input) : SV_TARGET
{
    return float4(0.1, 0.1, 0.1, 1.0);
}
