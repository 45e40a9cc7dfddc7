#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

SCREEN_MATRIX_BUFFER(b0);

InterfaceOut main(InterfaceVertex input)
{
    InterfaceOut output;
    output.Position = mul(ScreenOrtho, mul(ScreenWorld, float4(input.Position, 1.0)));
    output.Color = input.Color;
    output.TexCoord = input.TexCoord;
    return output;
}
