// The G-buffer pixel shaders' inputs: the subset's material and its five maps.

MATERIAL_BUFFER(b0);
Texture2D DiffuseMap : register(t0);
Texture2D NormalMap : register(t1);
Texture2D RoughnessMap : register(t2);
Texture2D EmissiveMap : register(t3);
Texture2D MetallicMap : register(t4);
SamplerState LinearWrap : register(s0);

// Stand-in output until the G-buffer pass is written: the material colours.
GBufferTargets StandInGBuffer(GBufferOut input, float3 tint)
{
    GBufferTargets output;
    output.Albedo = float4(MaterialDiffuse * tint, 1.0);
    output.Normal = float4(normalize(input.Normal) * 0.5 + 0.5, MaterialRoughness);
    output.Glow = float4(MaterialEmissive * MaterialEmissiveIntensity, 1.0);
    return output;
}
