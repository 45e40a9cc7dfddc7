/*
 * Compiles small HLSL shaders with CompileHlsl and reads the resulting container back through
 * D3DReflect, checking what the D3D11 reflection interface reports. Reflect turns a byte vector
 * into an owning pointer and can hand back the HRESULT as well, so the same helper serves the
 * successful and the refused cases. The tests check CompileResult::ok before they use the
 * container, since reflection needs its bytes.
 */
#include "D3DX11/D3DCompiler.h"
#include "ShaderContainer/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vireo::ShaderContainer;

namespace
{
// The static vertex of model files plus two skinning attributes.
const char* k_Source = R"(
struct VSIn
{
    float4 Position : POSITION;
    float2 Uv : TEXCOORD;
    float3 Normal : NORMAL;
    float3 Tangent : TANGENT;
    float3 Bitangent : BINORMAL;
    float4 Weights : BLENDWEIGHT;
    uint4 Bones : BLENDINDICES;
    int Flag : TEXCOORD1;
    uint Vertex : SV_VertexID;
    uint Instance : SV_InstanceID;
};
float4 main(VSIn i) : SV_POSITION { return i.Position + i.Weights * i.Bones.x + i.Flag + i.Vertex + i.Instance; }
)";

struct ReflectionDeleter
{
    // unique_ptr must not call delete on a COM object; ownership ends by giving back the reference
    // that D3DReflect returned. unique_ptr skips the deleter for null, so no check is needed here.
    void operator()(ID3D11ShaderReflection* r) const { r->Release(); }
};
using ReflectionPtr = std::unique_ptr<ID3D11ShaderReflection, ReflectionDeleter>;

ReflectionPtr Reflect(const std::vector<uint8_t>& bytes, HRESULT* result = nullptr)
{
    // Starts as a non-null junk value, so an empty result can only come from D3DReflect writing
    // null itself on failure.
    void* object = reinterpret_cast<void*>(1);
    HRESULT hr = D3DReflect(bytes.data(), bytes.size(), IID_ID3D11ShaderReflection, &object);
    if (result)
        *result = hr;
    return ReflectionPtr(static_cast<ID3D11ShaderReflection*>(object));
}
}

TEST(D3DReflect, InputParametersInDeclarationOrder)
{
    CompileResult compiled = CompileHlsl(k_Source, "Skinned_VS.hlsl", "main", Stage::Vertex);
    ASSERT_TRUE(compiled.ok) << compiled.messages;
    ReflectionPtr reflection = Reflect(compiled.container);
    ASSERT_TRUE(reflection);

    D3D11_SHADER_DESC desc;
    ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
    struct Expected { const char* name; UINT index; BYTE mask; D3D_REGISTER_COMPONENT_TYPE type; };
    const Expected expected[] = {
        {"POSITION", 0, 15, D3D_REGISTER_COMPONENT_FLOAT32}, {"TEXCOORD", 0, 3, D3D_REGISTER_COMPONENT_FLOAT32},
        {"NORMAL", 0, 7, D3D_REGISTER_COMPONENT_FLOAT32},    {"TANGENT", 0, 7, D3D_REGISTER_COMPONENT_FLOAT32},
        {"BINORMAL", 0, 7, D3D_REGISTER_COMPONENT_FLOAT32},  {"BLENDWEIGHT", 0, 15, D3D_REGISTER_COMPONENT_FLOAT32},
        {"BLENDINDICES", 0, 15, D3D_REGISTER_COMPONENT_UINT32}, {"TEXCOORD", 1, 1, D3D_REGISTER_COMPONENT_SINT32},
    };
    // The struct has ten fields but eight are expected: the system values SV_VertexID and
    // SV_InstanceID are not reported as input parameters.
    ASSERT_EQ(desc.InputParameters, std::size(expected));
    for (UINT i = 0; i < desc.InputParameters; ++i)
    {
        SCOPED_TRACE(i);
        D3D11_SIGNATURE_PARAMETER_DESC parameter;
        ASSERT_EQ(reflection->GetInputParameterDesc(i, &parameter), S_OK);
        EXPECT_STREQ(parameter.SemanticName, expected[i].name);
        EXPECT_EQ(parameter.SemanticIndex, expected[i].index);
        // The mask has one bit per component from x upward, so float2 gives 3, float3 gives 7 and
        // float4 gives 15.
        EXPECT_EQ(parameter.Mask, expected[i].mask);
        EXPECT_EQ(parameter.ComponentType, expected[i].type);
        EXPECT_EQ(parameter.Register, i);
    }
    D3D11_SIGNATURE_PARAMETER_DESC past;
    EXPECT_EQ(reflection->GetInputParameterDesc(desc.InputParameters, &past), E_INVALIDARG);
}

TEST(D3DReflect, RefusesWhatIsNotAContainer)
{
    CompileResult compiled = CompileHlsl("float4 main() : SV_TARGET { return 1; }", "A_PS.hlsl", "main", Stage::Pixel);
    ASSERT_TRUE(compiled.ok) << compiled.messages;

    std::vector<uint8_t> damaged = compiled.container;
    // Inverting the middle byte changes it whatever its value was, while the size stays the same.
    damaged[damaged.size() / 2] ^= 0xFF;
    HRESULT result = S_OK;
    EXPECT_FALSE(Reflect(damaged, &result));
    EXPECT_EQ(result, E_FAIL);

    std::vector<uint8_t> text = {'n', 'o', 'p', 'e'};
    EXPECT_FALSE(Reflect(text, &result));
    EXPECT_EQ(result, E_FAIL);

    void* object = nullptr;
    EXPECT_EQ(D3DReflect(compiled.container.data(), compiled.container.size(), __uuidof(IUnknown), &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    // A pixel shader has no vertex inputs.
    ReflectionPtr pixel = Reflect(compiled.container);
    ASSERT_TRUE(pixel);
    D3D11_SHADER_DESC desc;
    ASSERT_EQ(pixel->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.InputParameters, 0u);
    // The upper half of Version holds the program type, the lower half the shader model.
    EXPECT_EQ(desc.Version >> 16, UINT(D3D11_SHVER_PIXEL_SHADER));
}
