// Skinning from the generator's float4 weights and uint4 bone indices; an
// index past the 80-entry palette counts as no bone.

float4x4 SkinMatrix(float4 weights, uint4 bones)
{
    float4x4 skin = (float4x4)0;
    float total = 0.0;
    [unroll] for (int i = 0; i < 4; ++i)
    {
        if (bones[i] < 80 && weights[i] != 0.0)
        {
            skin += Bones[bones[i]] * weights[i];
            total += weights[i];
        }
    }
    if (total <= 0.0)
        return float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return skin;
}
