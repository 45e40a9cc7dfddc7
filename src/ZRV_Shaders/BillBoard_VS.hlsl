#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

MATRIX_BUFFER(b0);

// Faces the camera: the view's first two rows are the camera's right and up in
// world space; the world matrix gives the centre and the size.
FullScreenOut main(StaticVertex input)
{
    float3 centre = float3(Matrix0[0][3], Matrix0[1][3], Matrix0[2][3]);
    float sx = length(float3(Matrix0[0][0], Matrix0[1][0], Matrix0[2][0]));
    float sy = length(float3(Matrix0[0][1], Matrix0[1][1], Matrix0[2][1]));
    float3 right = Matrix1[0].xyz;
    float3 up = Matrix1[1].xyz;
    float3 world = centre + right * input.Position.x * sx + up * input.Position.y * sy;
    FullScreenOut output;
    output.Position = mul(Matrix2, mul(Matrix1, float4(world, 1.0)));
    output.TexCoord = input.TexCoord;
    return output;
}
