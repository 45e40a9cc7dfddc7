#include "Common.hlsli"

float4 main(FullScreenOut input) : SV_TARGET
{
    return k_FixtureColour;
}
