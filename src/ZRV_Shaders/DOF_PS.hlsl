#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

DEPTH_OF_FIELD_BUFFER(b0);
Texture2D Blurred : register(t0);
Texture2D Sharp : register(t1);
Texture2D<float> SceneDepth : register(t2);
SamplerState PointWrap : register(s0);

// Sharp at the focus distance, blurred by |distance - focus| x strength.
float4 main(FullScreenOut input) : SV_TARGET
{
    float depth = SceneDepth.Load(int3(input.Position.xy, 0));
    float distance = DOFProjection11 / (depth + DOFProjection10);
    float blur = saturate(abs(distance - DOFFocusDistance) * DOFStrength);
    float4 sharp = Sharp.Sample(PointWrap, input.TexCoord);
    float4 blurred = Blurred.Sample(PointWrap, input.TexCoord);
    return float4(lerp(sharp.rgb, blurred.rgb, blur), 1.0);
}
