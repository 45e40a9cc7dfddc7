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

// Stand-in effect until the game's full-screen effects are written: the scene tinted.
float4 main(ShaderToyOut input) : SV_TARGET
{
    float4 scene = Scene.Sample(PointWrap, input.TexCoord);
    return float4(scene.rgb * float3(0.8, 1.0, 0.8), scene.a);
}
