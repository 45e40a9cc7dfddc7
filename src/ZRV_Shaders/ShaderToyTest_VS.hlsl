#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

SHADER_TOY_BUFFER(b0);

struct ShaderToyOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float4 Data : TEXCOORD1;
    float Clock : TEXCOORD2;
};

ShaderToyOut main(uint id : SV_VertexID)
{
    FullScreenOut screen = FullScreenTriangle(id);
    ShaderToyOut output;
    output.Position = screen.Position;
    output.TexCoord = screen.TexCoord;
    output.Data = SHADER_TOY_DATA;
    output.Clock = SHADER_TOY_CLOCK;
    return output;
}
