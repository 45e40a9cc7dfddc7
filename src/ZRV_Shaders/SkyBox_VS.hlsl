#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

MATRIX_BUFFER(b0);

FullScreenOut main(StaticVertex input)
{
    FullScreenOut output;
    output.Position = mul(Matrix2, mul(Matrix1, mul(Matrix0, float4(input.Position, 1.0))));
    output.TexCoord = input.TexCoord;
    return output;
}
