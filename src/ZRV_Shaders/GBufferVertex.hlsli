// The G-buffer vertex shaders' shared transform. Element 15 of the world
// matrix carries the face separation: it is restored to 1 and the vertex is
// moved along its world normal by that distance.

OBJECT_MATRIX_BUFFER(b0);

float4x4 ObjectWorldMatrix()
{
    float4x4 world = ObjectWorld;
    world[3][3] = 1.0;
    return world;
}

float FaceSeparation()
{
    return ObjectWorld[3][3];
}

float3 WorldNormal(float3 normal)
{
    return mul((float3x3)ObjectNormal, normal);
}

// A world-space vertex through view and projection; normals and frame to view space.
GBufferOut FromWorld(float3 world, float2 texCoord, float3 normal, float3 tangent, float3 bitangent)
{
    GBufferOut output;
    output.WorldPosition = world;
    output.ViewPosition = mul(ObjectView, float4(world, 1.0));
    output.Position = mul(ObjectProjection, output.ViewPosition);
    output.TexCoord = texCoord;
    output.Normal = mul((float3x3)ObjectView, normal);
    output.Tangent = mul((float3x3)ObjectView, tangent);
    output.Bitangent = mul((float3x3)ObjectView, bitangent);
    return output;
}

// The world position of an object-space vertex, moved by the face separation.
float3 SeparatedWorldPosition(float3 position, float3 worldNormal)
{
    float3 world = mul(ObjectWorldMatrix(), float4(position, 1.0)).xyz;
    float len = length(worldNormal);
    if (len > 1e-6)
        world += worldNormal / len * FaceSeparation();
    return world;
}

GBufferOut ToGBuffer(float3 position, float2 texCoord, float3 normal, float3 tangent, float3 bitangent)
{
    float3 n = WorldNormal(normal);
    return FromWorld(SeparatedWorldPosition(position, n), texCoord, n, WorldNormal(tangent), WorldNormal(bitangent));
}
