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

float4 TintedScene(ShaderToyOut input, float3 tint)
{
    float4 scene = Scene.Sample(PointWrap, input.TexCoord);
    // Opaque: the back buffer is never cleared, so a see-through pixel would keep the previous frame.
    return float4(scene.rgb * tint, 1.0);
}
