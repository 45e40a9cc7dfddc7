#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

MATRIX_BUFFER(b0);

struct SkyOut
{
    float4 Position : SV_POSITION;
    float3 Direction : TEXCOORD0;
};

// The sphere is centred on the camera and written at the far plane, so that
// whatever was drawn before stays in front.
SkyOut main(StaticVertex input)
{
    SkyOut output;
    float4 clip = mul(Matrix2, mul(Matrix1, mul(Matrix0, float4(input.Position, 1.0))));
    output.Position = clip.xyww;
    output.Direction = input.Position;
    return output;
}
