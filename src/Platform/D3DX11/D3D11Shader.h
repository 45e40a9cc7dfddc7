#pragma once

// Shader reflection over our ".cso" container: the vertex shader's input
// signature, in declaration order, without system values.

#include "Windows/Unknown.h"

enum D3D_REGISTER_COMPONENT_TYPE : uint32_t
{
    D3D_REGISTER_COMPONENT_UNKNOWN = 0,
    D3D_REGISTER_COMPONENT_UINT32 = 1,
    D3D_REGISTER_COMPONENT_SINT32 = 2,
    D3D_REGISTER_COMPONENT_FLOAT32 = 3,
};
using D3D10_REGISTER_COMPONENT_TYPE = D3D_REGISTER_COMPONENT_TYPE;

enum D3D_NAME : uint32_t
{
    D3D_NAME_UNDEFINED = 0,
};

enum D3D_MIN_PRECISION : uint32_t
{
    D3D_MIN_PRECISION_DEFAULT = 0,
};

enum D3D11_SHADER_VERSION_TYPE : uint32_t
{
    D3D11_SHVER_PIXEL_SHADER = 0,
    D3D11_SHVER_VERTEX_SHADER = 1,
    D3D11_SHVER_GEOMETRY_SHADER = 2,
    D3D11_SHVER_HULL_SHADER = 3,
    D3D11_SHVER_DOMAIN_SHADER = 4,
    D3D11_SHVER_COMPUTE_SHADER = 5,
};

// Only the fields the container knows are filled; the others are 0.
struct D3D11_SHADER_DESC
{
    UINT Version = 0; // D3D11_SHVER_* << 16 | 4 << 4 (shader model 4.0)
    LPCSTR Creator = nullptr;
    UINT Flags = 0;
    UINT ConstantBuffers = 0;
    UINT BoundResources = 0;
    UINT InputParameters = 0;
    UINT OutputParameters = 0;
    UINT InstructionCount = 0;
    UINT TempRegisterCount = 0;
    UINT TempArrayCount = 0;
    UINT DefCount = 0;
    UINT DclCount = 0;
    UINT TextureNormalInstructions = 0;
    UINT TextureLoadInstructions = 0;
    UINT TextureCompInstructions = 0;
    UINT TextureBiasInstructions = 0;
    UINT TextureGradientInstructions = 0;
    UINT FloatInstructionCount = 0;
    UINT IntInstructionCount = 0;
    UINT UintInstructionCount = 0;
    UINT StaticFlowControlCount = 0;
    UINT DynamicFlowControlCount = 0;
    UINT MacroInstructionCount = 0;
    UINT ArrayInstructionCount = 0;
    UINT CutInstructionCount = 0;
    UINT EmitInstructionCount = 0;
};

struct D3D11_SIGNATURE_PARAMETER_DESC
{
    LPCSTR SemanticName = nullptr; // valid while the reflection object lives
    UINT SemanticIndex = 0;
    UINT Register = 0; // the GLSL attribute location
    D3D_NAME SystemValueType = D3D_NAME_UNDEFINED;
    D3D_REGISTER_COMPONENT_TYPE ComponentType = D3D_REGISTER_COMPONENT_UNKNOWN;
    BYTE Mask = 0; // 1, 3, 7 or 15
    BYTE ReadWriteMask = 0;
    UINT Stream = 0;
    D3D_MIN_PRECISION MinPrecision = D3D_MIN_PRECISION_DEFAULT;
};

struct ID3D11ShaderReflection : IUnknown
{
    virtual HRESULT GetDesc(D3D11_SHADER_DESC* desc) = 0;
    // E_INVALIDARG for an index past the last input or a null desc.
    virtual HRESULT GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11ShaderReflection);

inline constexpr IID IID_ID3D11ShaderReflection = __uuidof(ID3D11ShaderReflection);
