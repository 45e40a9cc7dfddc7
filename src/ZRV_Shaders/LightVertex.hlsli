// Vertex shaders of the light steps: the premade quad over the whole screen
// with its view ray (MatrixBuffer: inverse projection, view, inverse view),
// or a light volume placed by MatrixBuffer (volume, view, projection) that
// hands on its view-space position as the ray.

MATRIX_BUFFER(b0);

struct LightOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float3 ViewRay : TEXCOORD1;
};

LightOut QuadLightVertex(StaticVertex input)
{
    LightOut output;
    output.Position = float4(input.Position.xy, 0.0, 1.0);
    output.TexCoord = input.TexCoord;
    float4 far = mul(Matrix0, float4(input.Position.xy, 1.0, 1.0));
    output.ViewRay = far.xyz / far.w;
    return output;
}

LightOut VolumeLightVertex(StaticVertex input)
{
    LightOut output;
    float4 view = mul(Matrix1, mul(Matrix0, float4(input.Position, 1.0)));
    output.Position = mul(Matrix2, view);
    output.TexCoord = input.TexCoord;
    output.ViewRay = view.xyz;
    return output;
}
