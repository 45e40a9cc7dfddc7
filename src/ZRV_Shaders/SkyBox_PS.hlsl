#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

Texture2D SkyTexture : register(t0);
SamplerState LinearWrap : register(s0);

// Stand-in until the screen-space pass is written.
float4 main(FullScreenOut input) : SV_TARGET
{
    return SkyTexture.Sample(LinearWrap, input.TexCoord);
}
