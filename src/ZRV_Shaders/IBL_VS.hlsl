#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "LightVertex.hlsli"

struct ImageLightOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float3 ViewRay : TEXCOORD1;
    // Rows of the camera's inverse view rotation, the same at every vertex.
    float3 ToWorld0 : TEXCOORD2;
    float3 ToWorld1 : TEXCOORD3;
    float3 ToWorld2 : TEXCOORD4;
};

ImageLightOut main(StaticVertex input)
{
    ImageLightOut output;
    LightOut quad = QuadLightVertex(input);
    output.Position = quad.Position;
    output.TexCoord = quad.TexCoord;
    output.ViewRay = quad.ViewRay;
    output.ToWorld0 = Matrix2[0].xyz;
    output.ToWorld1 = Matrix2[1].xyz;
    output.ToWorld2 = Matrix2[2].xyz;
    return output;
}
