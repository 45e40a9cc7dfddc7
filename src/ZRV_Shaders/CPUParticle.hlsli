// The CPU particles: four corners per instance record, from vertex index 4k to 4k + 3.

MATRIX_BUFFER(b0);
StructuredBuffer<ParticleInstance> Particles : register(t0);

float3 RotateCorner(float3 p, float3 angles)
{
    float3 s = sin(angles);
    float3 c = cos(angles);
    p = float3(p.x, c.x * p.y - s.x * p.z, s.x * p.y + c.x * p.z);
    p = float3(c.y * p.x + s.y * p.z, p.y, -s.y * p.x + c.y * p.z);
    return float3(c.z * p.x - s.z * p.y, s.z * p.x + c.z * p.y, p.z);
}

// Matrix0 view, Matrix1 projection. Billboards turn to the camera; world quads
// turn by the record's rotation.
ParticleOut ParticleVertex(uint id, bool billboard)
{
    static const float2 corners[4] = {float2(-0.5, 0.5), float2(0.5, 0.5), float2(-0.5, -0.5), float2(0.5, -0.5)};
    ParticleInstance particle = Particles[id / 4];
    float2 corner = corners[id % 4] * particle.Scale;
    float4 view;
    if (billboard)
        view = mul(Matrix0, float4(particle.Position, 1.0)) + float4(corner, 0.0, 0.0);
    else
        view = mul(Matrix0, float4(particle.Position + RotateCorner(float3(corner, 0.0), particle.Rotation), 1.0));
    ParticleOut output;
    output.Position = mul(Matrix1, view);
    output.TexCoord = corners[id % 4] * float2(1.0, -1.0) + 0.5;
    output.Color = float4(particle.Color, particle.Opacity);
    output.Depth = float3(-view.z, Matrix1[2][2], Matrix1[2][3]);
    return output;
}

Texture2D<float> SceneDepth : register(t0);
Texture2D ParticleTexture : register(t1);
SamplerState LinearWrap : register(s0);

// Tinted texture, faded where the quad comes close to the scene behind it.
float4 ParticlePixel(ParticleOut input)
{
    float depth = SceneDepth.Load(int3(input.Position.xy, 0));
    float scene = input.Depth.z / (depth + input.Depth.y);
    float fade = saturate((scene - input.Depth.x) * 4.0);
    float4 texel = ParticleTexture.Sample(LinearWrap, input.TexCoord);
    return float4(texel.rgb * input.Color.rgb, texel.a * input.Color.a * fade);
}
