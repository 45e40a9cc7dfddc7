#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "Blur.hlsli"

BlurOut main(uint id : SV_VertexID)
{
    return BlurVertex(id, float2(1.0, 0.0));
}
