#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

MATRIX_BUFFER(b0);

ColorOut main(DebugVertex input)
{
    ColorOut output;
    float4 world = mul(Matrix0, float4(input.Position, 1.0));
    output.Position = mul(Matrix2, mul(Matrix1, world));
    output.Color = input.Color;
    return output;
}
