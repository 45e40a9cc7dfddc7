#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

MATRIX_BUFFER(b0);

// One point in (world space), one camera-facing quad out: view, then projection.
[maxvertexcount(4)]
void main(point ColorOut input[1], inout TriangleStream<ColorOut> stream)
{
    static const float2 corners[4] = {float2(-1, 1), float2(1, 1), float2(-1, -1), float2(1, -1)};
    float4 view = mul(Matrix0, input[0].Position);
    for (int i = 0; i < 4; ++i)
    {
        ColorOut output;
        output.Position = mul(Matrix1, view + float4(corners[i] * 0.5, 0.0, 0.0));
        output.Color = input[0].Color;
        stream.Append(output);
    }
}
