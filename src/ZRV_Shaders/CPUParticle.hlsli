// The CPU particles' instance records, drawn six vertices (two triangles) each.

MATRIX_BUFFER(b0);
StructuredBuffer<ParticleInstance> Particles : register(t0);

ParticleOut ParticleVertex(uint id, uint instance)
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

Texture2D ParticleTexture : register(t1);
SamplerState LinearWrap : register(s0);

// Stand-in until particles are drawn: the texture tinted by the particle.
float4 ParticlePixel(ParticleOut input)
{
    return input.Color * ParticleTexture.Sample(LinearWrap, input.TexCoord);
}
