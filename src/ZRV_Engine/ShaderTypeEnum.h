#pragma once

namespace ZRV_CORE
{
// A slot's stage, also the index into its source paths.
enum ShaderTypeEnum
{
    VertexStage = 0,
    PixelStage = 1,
    NoStage = 2,
    HullStage = 3,
    GeometryStage = 4,
    ComputeStage = 5,
    ShaderTypeCount = 6,
};
}
