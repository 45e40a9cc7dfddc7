// The full-screen effects' stage interface and the scene they read.

struct ShaderToyOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float4 Data : TEXCOORD1;
    float Clock : TEXCOORD2;
};

Texture2D Scene : register(t0);
SamplerState PointWrap : register(s0);
