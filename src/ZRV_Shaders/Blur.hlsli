// The separable blur: one axis per pass, nine taps along it.

BLUR_BUFFER(b0);

struct BlurOut
{
    float4 Position : SV_POSITION;
    float2 TexCoord : TEXCOORD0;
    float2 Step : TEXCOORD1;
};

// The full-screen triangle with one texel along the axis, from the texel count the CPU sends.
BlurOut BlurVertex(uint id, float2 axis)
{
    FullScreenOut screen = FullScreenTriangle(id);
    BlurOut output;
    output.Position = screen.Position;
    output.TexCoord = screen.TexCoord;
    output.Step = axis / BlurTexelCount;
    return output;
}

Texture2D Source : register(t0);
SamplerState LinearClamp : register(s0);

// A normalised Gaussian of sigma about 2 texels.
float4 BlurPixel(BlurOut input)
{
    static const float weights[5] = {0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162};
    float4 sum = Source.Sample(LinearClamp, input.TexCoord) * weights[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += Source.Sample(LinearClamp, input.TexCoord + input.Step * i) * weights[i];
        sum += Source.Sample(LinearClamp, input.TexCoord - input.Step * i) * weights[i];
    }
    return sum;
}
