#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

Texture2D InterfaceTexture : register(t0);
SamplerState PointWrap : register(s0);

float4 main(InterfaceOut input) : SV_TARGET
{
    return input.Color * InterfaceTexture.Sample(PointWrap, input.TexCoord);
}
