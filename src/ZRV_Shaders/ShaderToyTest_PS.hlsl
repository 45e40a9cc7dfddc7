#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

struct ShaderToyOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float4 Data : TEXCOORD1;
    float Clock : TEXCOORD2;
};

Texture2D Scene : register(t0);
SamplerState PointWrap : register(s0);

// The scene as it stands.
float4 main(ShaderToyOut input) : SV_TARGET
{
    return Scene.Sample(PointWrap, input.TexCoord);
}
