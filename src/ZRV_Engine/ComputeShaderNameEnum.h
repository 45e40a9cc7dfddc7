/*
 * Numbers the compute shaders from 0, with their count last.
 */
#pragma once

namespace ZRV_CORE
{
enum ComputeShaderNameEnum
{
    QuirnelShader = 0,
    ComputeShaderCount = 1,
};
}
