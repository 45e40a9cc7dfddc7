#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

MATRIX_BUFFER(b0);

// The premade quad spans the screen at -1 to 1.
FullScreenOut main(StaticVertex input)
{
    FullScreenOut output;
    output.Position = float4(input.Position.xy, 0.0, 1.0);
    output.TexCoord = input.TexCoord;
    return output;
}
