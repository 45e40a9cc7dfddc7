#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

BLUR_BUFFER(b0);

struct BlurOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float2 Step : TEXCOORD1;
};

// One texel along the y axis, from the texel count the CPU sends.
BlurOut main(uint id : SV_VertexID)
{
    FullScreenOut screen = FullScreenTriangle(id);
    BlurOut output;
    output.Position = screen.Position;
    output.TexCoord = screen.TexCoord;
    output.Step = float2(0.0, 1.0 / BlurTexelCount);
    return output;
}
