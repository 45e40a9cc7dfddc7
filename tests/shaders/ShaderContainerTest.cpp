#include "ShaderContainer/ShaderCompiler.h"
#include "ShaderContainer/ShaderContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>

using namespace Vireo::ShaderContainer;

namespace
{
const char* k_SkinnedVertex = R"(
cbuffer Matrices : register(b1) { row_major float4x4 World; };
struct VSIn
{
    float3 Position : POSITION;
    float2 Uv : TEXCOORD0;
    float3 Normal : NORMAL;      // declared, never read
    int2 Flags : TEXCOORD3;
    uint4 Bones : BLENDINDICES;
    float Weight : BLENDWEIGHT;
    uint Id : SV_VertexID;
};
float4 main(VSIn input) : SV_POSITION
{
    return mul(World, float4(input.Position, 1)) + input.Uv.x + input.Bones.y * input.Weight + input.Id;
}
)";

const char* k_TexturedPixel = R"(
Texture2D Albedo : register(t1);
Texture2D Depth : register(t3);
SamplerState Linear : register(s0);
SamplerComparisonState Shadow : register(s2);
float4 main(float4 position : SV_POSITION, float2 uv : TEXCOORD0) : SV_TARGET
{
    float lit = Depth.SampleCmp(Shadow, uv, 0.5);
    return Albedo.Sample(Linear, uv) * lit + Albedo.Load(int3(0, 0, 0));
}
)";

// A scalar followed by a float3 and an integer sharing a register: Direct3D
// packing that plain GLSL blocks cannot express.
const char* k_PackedPixel = R"(
cbuffer Sprite : register(b11) { float2 UvStart; float2 UvEnd; float Alpha; float3 Colour; uint Count; float3 Pad; };
float4 main() : SV_TARGET { return float4(Colour * Alpha, Count + UvEnd.y + Pad.z); }
)";

CompileResult Compile(const char* source, Stage stage)
{
    return CompileHlsl(source, "test.hlsl", "main", stage);
}

Decoded CompileAndDecode(const char* source, Stage stage)
{
    CompileResult result = Compile(source, stage);
    EXPECT_TRUE(result.ok) << result.messages;
    Decoded decoded;
    std::string error;
    EXPECT_TRUE(Decode(result.container.data(), result.container.size(), decoded, &error)) << error;
    return decoded;
}
}

TEST(ShaderCompile, InputSignatureIsInDeclarationOrderWithoutSystemValues)
{
    Decoded decoded = CompileAndDecode(k_SkinnedVertex, Stage::Vertex);
    struct Expected { const char* name; uint32_t index; uint32_t mask; ComponentType type; };
    const Expected expected[] = {
        {"POSITION", 0, 7, ComponentType::Float32},  {"TEXCOORD", 0, 3, ComponentType::Float32},
        {"NORMAL", 0, 7, ComponentType::Float32},    {"TEXCOORD", 3, 3, ComponentType::SInt32},
        {"BLENDINDICES", 0, 15, ComponentType::UInt32}, {"BLENDWEIGHT", 0, 1, ComponentType::Float32},
    };
    ASSERT_EQ(decoded.inputs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded.inputs[i].semanticName, expected[i].name);
        EXPECT_EQ(decoded.inputs[i].semanticIndex, expected[i].index);
        EXPECT_EQ(decoded.inputs[i].mask, expected[i].mask);
        EXPECT_EQ(decoded.inputs[i].componentType, expected[i].type);
        EXPECT_EQ(decoded.inputs[i].location, i);
    }
    EXPECT_EQ(decoded.stage, Stage::Vertex);
    EXPECT_NE(decoded.glsl.find("#version 450"), std::string::npos);
    // Vertex-stage constant buffer b1 -> uniform block binding 0 * 16 + 1.
    EXPECT_NE(decoded.glsl.find("layout(binding = 1, std140) uniform"), std::string::npos) << decoded.glsl;
}

TEST(ShaderCompile, TextureSamplerPairsGetUnitsOfTheStage)
{
    Decoded decoded = CompileAndDecode(k_TexturedPixel, Stage::Pixel);
    ASSERT_EQ(decoded.samplers.size(), 3u) << decoded.glsl;
    bool comparison = false, fetch = false, plain = false;
    for (size_t k = 0; k < decoded.samplers.size(); ++k)
    {
        const SamplerBinding& s = decoded.samplers[k];
        EXPECT_EQ(s.unit, 16u + k);
        EXPECT_NE(decoded.glsl.find("layout(binding = " + std::to_string(s.unit) + ") uniform sampler"),
                  std::string::npos);
        comparison |= s.textureSlot == 3 && s.samplerSlot == 2 && s.comparison;
        fetch |= s.textureSlot == 1 && s.samplerSlot == k_NoSampler && !s.comparison;
        plain |= s.textureSlot == 1 && s.samplerSlot == 0 && !s.comparison;
    }
    EXPECT_TRUE(comparison && fetch && plain) << decoded.glsl;
}

TEST(ShaderCompile, MixedConstantBufferKeepsDirect3DOffsets)
{
    Decoded decoded = CompileAndDecode(k_PackedPixel, Stage::Pixel);
    // Pixel b11 -> 27; 48 bytes -> three registers.
    EXPECT_NE(decoded.glsl.find("layout(binding = 27, std140) uniform VireoCB27_Block { vec4 VireoCB27[3]; };"),
              std::string::npos) << decoded.glsl;
    // Colour at byte 20 = register 1 .yzw, Count at byte 32 = register 2 .x as bits.
    EXPECT_NE(decoded.glsl.find("VireoCB27[1].yzw"), std::string::npos) << decoded.glsl;
    EXPECT_NE(decoded.glsl.find("floatBitsToUint(VireoCB27[2].x)"), std::string::npos) << decoded.glsl;
}

TEST(ShaderCompile, ErrorsGiveMessagesAndNoContainer)
{
    CompileResult result = Compile("float4 main() : SV_TARGET { return undefinedThing; }", Stage::Pixel);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.container.empty());
    EXPECT_NE(result.messages.find("undefinedThing"), std::string::npos) << result.messages;
    EXPECT_NE(result.messages.find("test.hlsl"), std::string::npos) << result.messages;
}

TEST(ShaderCompile, RegisterOutsideTheStageRangeIsAnError)
{
    CompileResult result = Compile("cbuffer B : register(b16) { float4 v; }; float4 main() : SV_TARGET { return v; }",
                                   Stage::Pixel);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.messages.find("b16"), std::string::npos) << result.messages;
}

TEST(ShaderCompile, TwoBuffersOnOneRegisterAreAnError)
{
    CompileResult result = Compile("float4 Loose; cbuffer B : register(b0) { float4 v; };\n"
                                   "float4 main() : SV_TARGET { return v + Loose; }",
                                   Stage::Pixel);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.messages.find("share register b0"), std::string::npos) << result.messages;
}

TEST(ShaderCompile, EveryStageCompilesWithItsBindingRange)
{
    struct Case { const char* name; Stage stage; const char* source; std::vector<const char*> expected; };
    const Case cases[] = {
        {"geometry", Stage::Geometry, R"(
cbuffer G : register(b3) { float4 Offset; };
struct V { float4 p : SV_POSITION; };
[maxvertexcount(3)] void main(point V input[1], inout TriangleStream<V> s)
{ V v = input[0]; s.Append(v); v.p += Offset; s.Append(v); s.Append(v); })",
         {"layout(max_vertices = 3, triangle_strip) out;", "layout(binding = 35, std140) uniform"}},
        {"compute", Stage::Compute, R"(
struct P { float4 a; float4 b; };
StructuredBuffer<P> Source : register(t1);
RWStructuredBuffer<P> Target : register(u2);
cbuffer U : register(b0) { float Dt; float3 Pad; };
[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID)
{ P p = Source[id.x]; p.a += p.b * Dt; Target[id.x] = p; })",
         {"layout(local_size_x = 64", "layout(binding = 49, std430) readonly buffer",
          "layout(binding = 58, std430) buffer", "layout(binding = 48, std140) uniform"}},
        {"hull", Stage::Hull, R"(
struct CP { float3 p : POSITION; };
struct PC { float e[3] : SV_TessFactor; float i : SV_InsideTessFactor; };
PC Patch(InputPatch<CP, 3> ip) { PC o; o.e[0] = o.e[1] = o.e[2] = 1; o.i = 1; return o; }
[domain("tri")] [partitioning("integer")] [outputtopology("triangle_cw")] [outputcontrolpoints(3)]
[patchconstantfunc("Patch")]
CP main(InputPatch<CP, 3> ip, uint i : SV_OutputControlPointID) { return ip[i]; })",
         {"layout(vertices = 3) out;"}},
        {"vertex structured buffer", Stage::Vertex, R"(
struct Particle { float4 Position; float4 Colour; float4 Size; };
StructuredBuffer<Particle> Particles : register(t0);
float4 main(uint id : SV_VertexID) : SV_POSITION { return Particles[id].Position; })",
         {"layout(binding = 0, std430) readonly buffer"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Decoded decoded = CompileAndDecode(c.source, c.stage);
        EXPECT_EQ(decoded.stage, c.stage);
        for (const char* text : c.expected)
            EXPECT_NE(decoded.glsl.find(text), std::string::npos) << text << "\n" << decoded.glsl;
    }
}

TEST(ShaderCompile, MissingFileGivesNoMessages)
{
    CompileResult result = CompileHlslFile("no/such/shader_PS.hlsl", "main", Stage::Pixel);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.messages.empty());
}

TEST(ShaderCompile, IncludesResolveBesideTheSource)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "vireo_shader_include";
    std::filesystem::create_directories(folder / "common");
    std::ofstream(folder / "common" / "Colour.hlsli") << "float4 Colour() { return float4(1, 0, 0, 1); }\n";
    std::ofstream(folder / "Include_PS.hlsl")
        << "#include \"common\\\\Colour.hlsli\"\nfloat4 main() : SV_TARGET { return Colour(); }\n";
    CompileResult result = CompileHlslFile((folder / "Include_PS.hlsl").string(), "main", Stage::Pixel);
    EXPECT_TRUE(result.ok) << result.messages;
    std::filesystem::remove_all(folder);
}

TEST(ShaderCompile, StagesFromProfilesAndFileNames)
{
    struct Case { const char* text; bool profile; bool ok; Stage stage; };
    const Case cases[] = {
        {"vs_4_0", true, true, Stage::Vertex},   {"ps_4_0", true, true, Stage::Pixel},
        {"gs_4_0", true, true, Stage::Geometry}, {"cs_4_0", true, true, Stage::Compute},
        {"hs_5_0", true, true, Stage::Hull},     {"ds_5_0", true, true, Stage::Domain},
        {"fx_2_0", true, false, Stage::Vertex},  {"", true, false, Stage::Vertex},
        {"GBuffer_VS.hlsl", false, true, Stage::Vertex},
        {"GBuffer_VertextDisplacement_PS.hlsl", false, true, Stage::Pixel},
        {"GPUParticleRender_GS.hlsl", false, true, Stage::Geometry},
        {"Quirnel_CS.hlsl", false, true, Stage::Compute},
        {"Common.hlsli", false, false, Stage::Vertex}, {"_PS.hlsl", false, false, Stage::Vertex},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Stage stage = Stage::Vertex;
        bool ok = c.profile ? StageFromProfile(c.text, stage) : StageFromFileName(c.text, stage);
        EXPECT_EQ(ok, c.ok);
        if (c.ok)
        {
            EXPECT_EQ(stage, c.stage);
        }
    }
}

class ContainerCorruption : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CompileResult result = Compile(k_TexturedPixel, Stage::Pixel);
        ASSERT_TRUE(result.ok) << result.messages;
        m_Bytes = result.container;
    }

    bool Decodes(const std::vector<uint8_t>& bytes, std::string& error)
    {
        Decoded decoded;
        return Decode(bytes.data(), bytes.size(), decoded, &error);
    }

    std::vector<uint8_t> m_Bytes;
};

TEST_F(ContainerCorruption, IntactContainerDecodes)
{
    std::string error;
    EXPECT_TRUE(Decodes(m_Bytes, error)) << error;
    Container container;
    ASSERT_TRUE(Read(m_Bytes.data(), m_Bytes.size(), container));
    EXPECT_EQ(Write(container), m_Bytes);
}

TEST_F(ContainerCorruption, DamagedContainersAreRefused)
{
    struct Case { const char* name; std::function<void(std::vector<uint8_t>&)> damage; };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"truncated header", [](auto& b) { b.resize(20); }},
        {"truncated payload", [](auto& b) { b.resize(b.size() - 4); }},
        {"extra bytes", [](auto& b) { b.push_back(0); }},
        {"bad magic", [](auto& b) { b[0] ^= 0xFF; }},
        {"future version", [](auto& b) { b[4] = 9; }},
        {"unknown stage", [](auto& b) { b[8] = 7; }},
        {"flipped SPIR-V bit", [](auto& b) { b[b.size() - 9] ^= 0x10; }},
        {"flipped table bit", [](auto& b) { b[k_HeaderSize + 1] ^= 0x01; }},
        {"huge word count", [](auto& b) { b[15] = 0x7F; }},
        {"HLSL text", [](auto& b) { std::string t = "float4 main() : SV_TARGET { return 0; }"; b.assign(t.begin(), t.end()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = m_Bytes;
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(Decodes(bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ContainerCorruption, SamplerTableThatDisagreesWithTheCodeIsRefused)
{
    Container container;
    ASSERT_TRUE(Read(m_Bytes.data(), m_Bytes.size(), container));
    container.samplers[0].samplerSlot = 5;
    std::vector<uint8_t> bytes = Write(container);
    std::string error;
    EXPECT_FALSE(Decodes(bytes, error));
    EXPECT_NE(error.find("sampler table"), std::string::npos) << error;
}
