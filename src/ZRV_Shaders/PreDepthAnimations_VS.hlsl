#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

OBJECT_MATRIX_BUFFER(b0);
BONE_BUFFER(b1);

#include "Skinning.hlsli"

// Position only: the shadow map is drawn without a pixel shader.
float4 main(SkinnedVertex input) : SV_POSITION
{
    float4x4 world = ObjectWorld;
    world[3][3] = 1.0; // element 15 carries the face separation
    float4 skinned = mul(SkinMatrix(input.Weights, input.Bones), float4(input.Position, 1.0));
    return mul(ObjectProjection, mul(ObjectView, mul(world, float4(skinned.xyz, 1.0))));
}
