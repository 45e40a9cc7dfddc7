#include "Common.hlsli"

FullScreenOut main(uint id : SV_VertexID)
{
    FullScreenOut output;
    output.Uv = float2((id << 1) & 2, id & 2);
    output.Position = float4(output.Uv * float2(2, -2) + float2(-1, 1), 0, 1);
    return output;
}
