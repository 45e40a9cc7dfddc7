#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

SCREEN_MATRIX_BUFFER(b0);

FullScreenOut main(StaticVertex input)
{
    FullScreenOut output;
    output.Position = mul(ScreenOrtho, mul(ScreenWorld, float4(input.Position, 1.0)));
    output.TexCoord = input.TexCoord;
    return output;
}
