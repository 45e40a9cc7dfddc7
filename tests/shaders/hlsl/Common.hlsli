// Shared by the build-step fixtures; never compiled on its own.
struct FullScreenOut
{
    float4 Position : SV_POSITION;
    float2 Uv : TEXCOORD0;
};

static const float4 k_FixtureColour = float4(1.0, 0.5, 0.0, 1.0);
