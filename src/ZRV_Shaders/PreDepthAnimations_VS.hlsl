#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

OBJECT_MATRIX_BUFFER(b0);
BONE_BUFFER(b1);

// Position only: the shadow map is drawn without a pixel shader.
float4 main(SkinnedVertex input) : SV_POSITION
{
    float4 world = mul(ObjectWorld, float4(input.Position, 1.0));
    return mul(ObjectProjection, mul(ObjectView, world));
}
