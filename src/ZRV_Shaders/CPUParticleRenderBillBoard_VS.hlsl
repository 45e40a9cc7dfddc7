#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

MATRIX_BUFFER(b0);
StructuredBuffer<ParticleInstance> Particles : register(t0);

// Six vertices (two triangles) per instance record.
ParticleOut main(uint id : SV_VertexID, uint instance : SV_InstanceID)
{
    static const float2 corners[6] = {float2(-1, 1), float2(1, 1), float2(-1, -1),
                                      float2(-1, -1), float2(1, 1), float2(1, -1)};
    ParticleInstance particle = Particles[instance];
    float2 corner = corners[id % 6];
    ParticleOut output;
    float4 centre = mul(Matrix1, float4(particle.Position, 1.0));
    output.Position = mul(Matrix2, centre + float4(corner * particle.Scale, 0.0, 0.0));
    output.TexCoord = corner * float2(0.5, -0.5) + 0.5;
    output.Color = float4(particle.Color, particle.Opacity);
    return output;
}
