#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"

// World, light view, light projection.
MATRIX_BUFFER(b0);

// Position only: the shadow map is drawn without a pixel shader.
float4 main(StaticVertex input) : SV_POSITION
{
    return mul(Matrix2, mul(Matrix1, mul(Matrix0, float4(input.Position, 1.0))));
}
