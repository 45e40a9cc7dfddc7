#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

#include "ShaderToy.hlsli"

SHADER_TOY_BUFFER(b0);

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
