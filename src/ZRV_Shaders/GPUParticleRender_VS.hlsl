#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

struct GpuParticleVertex
{
    float4 Color : COLOR;
};

ColorOut main(GpuParticleVertex input, uint id : SV_VertexID)
{
    ColorOut output;
    output.Position = float4(0.0, 0.0, 0.0, 1.0);
    output.Color = input.Color;
    return output;
}
