// The vertex shaders that place a static vertex through the matrix buffer
// (world, view, projection) or take the premade quad as it stands.

MATRIX_BUFFER(b0);

FullScreenOut WorldVertex(StaticVertex input)
{
    FullScreenOut output;
    output.Position = mul(Matrix2, mul(Matrix1, mul(Matrix0, float4(input.Position, 1.0))));
    output.TexCoord = input.TexCoord;
    return output;
}

// The premade quad spans the screen at -1 to 1.
FullScreenOut QuadVertex(StaticVertex input)
{
    FullScreenOut output;
    output.Position = float4(input.Position.xy, 0.0, 1.0);
    output.TexCoord = input.TexCoord;
    return output;
}
