#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

MATRIX_BUFFER(b0);

// Stand-in: one point in, one small quad out at the particle's clip position.
[maxvertexcount(4)]
void main(point ColorOut input[1], inout TriangleStream<ColorOut> stream)
{
    static const float2 corners[4] = {float2(-1, 1), float2(1, 1), float2(-1, -1), float2(1, -1)};
    for (int i = 0; i < 4; ++i)
    {
        ColorOut output;
        output.Position = input[0].Position + float4(corners[i] * 0.01, 0.0, 0.0);
        output.Color = input[0].Color;
        stream.Append(output);
    }
}
