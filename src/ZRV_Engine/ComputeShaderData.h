/*
 * Pairs a compute shader with its path; ReleaseShader must be called explicitly.
 */
#pragma once

#include "D3D11/D3D11.h"

#include <string>

namespace ZRV_CORE
{
struct ComputeShaderData
{
    ID3D11ComputeShader* ComputeShader = nullptr;
    std::string SourcePath;

    void ReleaseShader();
};
}
