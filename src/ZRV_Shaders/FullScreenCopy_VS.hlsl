#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

struct CopyVertex
{
    float3 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

// Two ways in: with no vertex buffer the full-screen triangle comes from the
// vertex index (the attributes then read as zero); on the premade quad its
// own corners at -1 to 1 are used.
FullScreenOut main(CopyVertex input, uint id : SV_VertexID)
{
    if (all(input.Position.xy == 0.0))
        return FullScreenTriangle(id);
    FullScreenOut output;
    output.Position = float4(input.Position.xy, 0.0, 1.0);
    output.TexCoord = input.TexCoord;
    return output;
}
