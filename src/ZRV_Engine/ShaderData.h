#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/ShaderTypeEnum.h"

#include <string>

namespace ZRV_CORE
{
// One graphics slot: its stages, input layout and the HLSL source of each stage.
struct ShaderData
{
    ID3D11InputLayout* InputLayout = nullptr;
    ID3D11VertexShader* VertexShader = nullptr;
    ID3D11PixelShader* PixelShader = nullptr;
    ID3D11GeometryShader* GeometryShader = nullptr;
    ID3D11HullShader* HullShader = nullptr;
    // Empty where the slot has no such stage.
    std::string SourcePaths[ShaderTypeCount];

    void ReleaseShaders();
};
}
