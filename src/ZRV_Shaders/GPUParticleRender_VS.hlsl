#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

StructuredBuffer<GpuParticle> Particles : register(t0);

struct GpuParticleVertex
{
    float4 Color : COLOR;
};

// World position out; the geometry shader turns it into a quad.
ColorOut main(GpuParticleVertex input, uint id : SV_VertexID)
{
    ColorOut output;
    output.Position = float4(Particles[id].Position.xyz, 1.0);
    output.Color = input.Color;
    return output;
}
