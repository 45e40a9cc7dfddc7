// Vertex records as the asset generator and the renderer write them, and the
// stage interfaces shared by each vertex shader and its pixel shader.

// 56 bytes: the static model vertex.
struct StaticVertex
{
    float3 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
    float3 Normal : NORMAL;
    float3 Tangent : TANGENT;
    float3 Bitangent : BINORMAL;
};

// 88 bytes: the static vertex, then the skinning weights and bone indices.
struct SkinnedVertex
{
    float3 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
    float3 Normal : NORMAL;
    float3 Tangent : TANGENT;
    float3 Bitangent : BINORMAL;
    float4 Weights : BLENDWEIGHT;
    uint4 Bones : BLENDINDICES;
};

// 28 bytes: debug line vertex.
struct DebugVertex
{
    float3 Position : POSITION;
    float4 Color : COLOR;
};

// 36 bytes: interface vertex.
struct InterfaceVertex
{
    float3 Position : POSITION;
    float4 Color : COLOR;
    float2 TexCoord : TEXCOORD0;
};

// 48 bytes: one CPU particle instance (structured buffer element).
struct ParticleInstance
{
    float3 Position;
    float3 Color;
    float2 Scale;
    float3 Rotation;
    float Opacity;
};

// 32 bytes: one GPU particle (structured buffer element).
struct GpuParticle
{
    float4 Position;
    float4 Velocity;
};

struct ColorOut
{
    float4 Position : SV_POSITION;
    float4 Color : COLOR;
};

struct FullScreenOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
};

struct InterfaceOut
{
    float4 Position : SV_POSITION;
    float4 Color : COLOR;
    float2 TexCoord : TEXCOORD0;
};

struct GBufferOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float3 Normal : NORMAL;
    float3 Tangent : TANGENT;
    float3 Bitangent : BINORMAL;
    float4 ViewPosition : TEXCOORD1;
    float3 WorldPosition : TEXCOORD2;
};

struct GBufferTargets
{
    float4 Albedo : SV_TARGET0;
    float4 Normal : SV_TARGET1;
    float4 Glow : SV_TARGET2;
};

struct ParticleOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float4 Color : COLOR;
    // Distance from the camera, then projection elements 10 and 11.
    float3 Depth : TEXCOORD1;
};

// The full-screen triangle from the vertex index, uv (0, 0) at the top-left.
FullScreenOut FullScreenTriangle(uint id)
{
    FullScreenOut output;
    output.TexCoord = float2((id << 1) & 2, id & 2);
    output.Position = float4(output.TexCoord * float2(2, -2) + float2(-1, 1), 0, 1);
    return output;
}
