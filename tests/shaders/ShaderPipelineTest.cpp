// HLSL through the whole toolchain onto the GPU layer: compiled from files,
// created as shader objects, drawn and read back.

#include "D3DX11/D3DX11.h"
#include "DdsWriter.h"
#include "GpuFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Vireo::AssetGenerator;

namespace
{
using GpuTest::Com;

const char* k_FullScreenVs = R"(
float4 main(uint id : SV_VertexID) : SV_POSITION
{
    float2 p = float2((id << 1) & 2, id & 2);
    return float4(p * float2(2, -2) + float2(-1, 1), 0, 1);
}
)";

class ShaderPipeline : public GpuTest::GpuFixture
{
protected:
    void SetUp() override
    {
        GpuFixture::SetUp();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("vireo_shader_pipeline_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
    }

    void TearDown() override
    {
        m_Vs.Reset();
        m_Ps.Reset();
        m_Target.view.Reset();
        m_Target.texture.Reset();
        GpuFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    std::string WriteSource(const std::string& name, const std::string& text)
    {
        std::filesystem::path path = m_Folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Compiles through D3DX11CompileFromFileA; empty on failure.
    std::vector<uint8_t> Compile(const std::string& name, const std::string& text, const char* profile)
    {
        Com<ID3D10Blob> code, errors;
        HRESULT hr = D3DX11CompileFromFileA(WriteSource(name, text).c_str(), nullptr, nullptr, "main", profile,
                                            D3D10_SHADER_ENABLE_STRICTNESS, 0, nullptr, &code, &errors, nullptr);
        EXPECT_EQ(hr, S_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        if (FAILED(hr) || !code)
            return {};
        const uint8_t* bytes = static_cast<const uint8_t*>(code->GetBufferPointer());
        return {bytes, bytes + code->GetBufferSize()};
    }

    void MakeShaders(const char* pixelSource, const char* vertexSource = k_FullScreenVs)
    {
        m_VsCode = Compile("Test_VS.hlsl", vertexSource, "vs_4_0");
        const std::vector<uint8_t> ps = Compile("Test_PS.hlsl", pixelSource, "ps_4_0");
        ASSERT_FALSE(m_VsCode.empty());
        ASSERT_FALSE(ps.empty());
        ASSERT_EQ(device->CreateVertexShader(m_VsCode.data(), m_VsCode.size(), nullptr, &m_Vs), S_OK);
        ASSERT_EQ(device->CreatePixelShader(ps.data(), ps.size(), nullptr, &m_Ps), S_OK);
    }

    // A cleared target of that size, bound with a viewport over it.
    void MakeTarget(UINT width, UINT height)
    {
        m_Target.view.Reset();
        m_Target.texture.Reset();
        GpuFixture::MakeTarget(m_Target, width, height);
        Bind(m_Target, width, height);
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(m_Target.view, black);
        m_Width = width;
    }

    ID3D11Buffer* MakeConstantBuffer(const void* data, UINT size)
    {
        ID3D11Buffer* buffer = GpuFixture::MakeConstantBuffer(size);
        Write(buffer, data, size);
        return buffer;
    }

    void DrawFullScreen()
    {
        context->IASetInputLayout(nullptr);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(m_Vs, nullptr, 0);
        context->PSSetShader(m_Ps, nullptr, 0);
        context->Draw(3, 0);
    }

    std::vector<uint8_t> Pixels() { return GpuFixture::Pixels(m_Target.texture); }

    std::array<int, 4> At(const std::vector<uint8_t>& pixels, UINT x, UINT y) const
    {
        return GpuTest::At(pixels, m_Width, x, y);
    }

    Com<ID3D11VertexShader> m_Vs;
    Com<ID3D11PixelShader> m_Ps;
    std::vector<uint8_t> m_VsCode;
    Target m_Target;
    UINT m_Width = 0;
    std::filesystem::path m_Folder;
};

void ExpectNear(const std::array<int, 4>& actual, const std::array<int, 4>& expected, int tolerance = 1)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
}
}

TEST_F(ShaderPipeline, ConstantColourPixelShaderReadsBack)
{
    MakeShaders("float4 main() : SV_TARGET { return float4(0.25, 0.5, 0.75, 1.0); }");
    MakeTarget(8, 8);
    DrawFullScreen();
    const auto pixels = Pixels();
    ExpectNear(At(pixels, 0, 0), {64, 128, 191, 255});
    ExpectNear(At(pixels, 7, 7), {64, 128, 191, 255});
}

TEST_F(ShaderPipeline, ConstantBufferKeepsDirect3DPacking)
{
    // A float3 right after a scalar, an integer sharing a register with a
    // float3, as the sprite and god-ray buffers lay them out.
    MakeShaders(R"(
cbuffer Sprite : register(b2)
{
    float2 UvStart; float2 UvEnd;   // bytes 0, 8
    float Alpha; float3 Colour;     // bytes 16, 20
    uint Count; float3 Tint;        // bytes 32, 36
};
float4 main() : SV_TARGET { return float4(Colour * Tint, Alpha * Count); }
)");
    struct
    {
        float uvStart[2] = {0, 0}, uvEnd[2] = {1, 1};
        float alpha = 0.25f;
        float colour[3] = {1.0f, 0.5f, 0.25f};
        uint32_t count = 2;
        float tint[3] = {1.0f, 1.0f, 0.5f};
    } data;
    static_assert(sizeof(data) == 48);
    Com<ID3D11Buffer> buffer;
    buffer.p = MakeConstantBuffer(&data, sizeof(data));
    ID3D11Buffer* buffers[] = {buffer};
    context->PSSetConstantBuffers(2, 1, buffers);
    MakeTarget(4, 4);
    DrawFullScreen();
    ExpectNear(At(Pixels(), 1, 1), {255, 128, 32, 128});
}

TEST_F(ShaderPipeline, RowMajorMatricesTakeTheCpuLayoutAsStored)
{
    MakeShaders("float4 main(float4 p : SV_POSITION, float4 c : COLOR) : SV_TARGET { return c * 0.1; }", R"(
cbuffer Matrices : register(b0) { row_major float4x4 World; };
struct VSOut { float4 Position : SV_POSITION; float4 Colour : COLOR; };
VSOut main(uint id : SV_VertexID)
{
    VSOut o;
    float2 p = float2((id << 1) & 2, id & 2);
    o.Position = float4(p * float2(2, -2) + float2(-1, 1), 0, 1);
    o.Colour = mul(World, float4(1, 2, 3, 1));
    return o;
}
)");
    // Translation in elements 3, 7 and 11, as the maths library stores it.
    const float world[16] = {1, 0, 0, 0.1f, 0, 1, 0, 0.2f, 0, 0, 1, 0.3f, 0, 0, 0, 1};
    Com<ID3D11Buffer> buffer;
    buffer.p = MakeConstantBuffer(world, sizeof(world));
    ID3D11Buffer* buffers[] = {buffer};
    context->VSSetConstantBuffers(0, 1, buffers);
    MakeTarget(4, 4);
    DrawFullScreen();
    // (1.1, 2.2, 3.3, 1) * 0.1
    ExpectNear(At(Pixels(), 1, 1), {28, 56, 84, 26});
}

TEST_F(ShaderPipeline, BuildStepCompilesEveryEntryPointOfAFolder)
{
    std::vector<uint8_t> code[2];
    const char* files[2] = {"test-data/shaders/Fixture_VS.cso", "test-data/shaders/Fixture_PS.cso"};
    for (int i = 0; i < 2; ++i)
    {
        std::ifstream file(files[i], std::ios::binary);
        ASSERT_TRUE(file) << files[i] << " was not built";
        code[i].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_FALSE(std::filesystem::exists("test-data/shaders/Common.cso"));
    ASSERT_EQ(device->CreateVertexShader(code[0].data(), code[0].size(), nullptr, &m_Vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(code[1].data(), code[1].size(), nullptr, &m_Ps), S_OK);
    MakeTarget(4, 4);
    DrawFullScreen();
    ExpectNear(At(Pixels(), 3, 3), {255, 128, 0, 255});
}

TEST_F(ShaderPipeline, InputLayoutMatchesElementsBySemantic)
{
    MakeShaders("float4 main(float4 p : SV_POSITION, float4 c : COLOR) : SV_TARGET { return c; }", R"(
struct VSIn { float3 Position : POSITION; float4 Colour : COLOR; };
struct VSOut { float4 Position : SV_POSITION; float4 Colour : COLOR; };
VSOut main(VSIn i) { VSOut o; o.Position = float4(i.Position, 1); o.Colour = i.Colour; return o; }
)");
    // The buffer holds the colour first; the elements say so by semantic.
    struct Vertex { float colour[4]; float position[3]; };
    const Vertex vertices[3] = {{{0, 1, 0, 1}, {-1, 1, 0}}, {{0, 1, 0, 1}, {3, 1, 0}}, {{0, 1, 0, 1}, {-1, -3, 0}}};
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    Com<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(elements, 2, m_VsCode.data(), m_VsCode.size(), &layout), S_OK);
    const D3D11_INPUT_ELEMENT_DESC missing[] = {
        {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    Com<ID3D11InputLayout> refused;
    EXPECT_TRUE(FAILED(device->CreateInputLayout(missing, 1, m_VsCode.data(), m_VsCode.size(), &refused)));

    D3D11_BUFFER_DESC desc;
    desc.ByteWidth = sizeof(vertices);
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    D3D11_SUBRESOURCE_DATA data;
    data.pSysMem = vertices;
    Com<ID3D11Buffer> buffer;
    ASSERT_EQ(device->CreateBuffer(&desc, &data, &buffer), S_OK);
    MakeTarget(4, 4);
    ID3D11Buffer* buffers[] = {buffer};
    const UINT stride = sizeof(Vertex), offset = 0;
    context->IASetInputLayout(layout);
    context->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(m_Vs, nullptr, 0);
    context->PSSetShader(m_Ps, nullptr, 0);
    context->Draw(3, 0);
    ExpectNear(At(Pixels(), 2, 2), {0, 255, 0, 255});
}

TEST_F(ShaderPipeline, CompileErrorGivesTextAndNoBytecode)
{
    Com<ID3D10Blob> code, errors;
    const std::string path = WriteSource("Broken_PS.hlsl", "float4 main() : SV_TARGET { return missingName; }");
    HRESULT hr = D3DX11CompileFromFileA(path.c_str(), nullptr, nullptr, "main", "ps_4_0", 0x800, 0, nullptr, &code,
                                        &errors, nullptr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(code.p, nullptr);
    ASSERT_NE(errors.p, nullptr);
    const std::string text(static_cast<const char*>(errors->GetBufferPointer()));
    EXPECT_NE(text.find("missingName"), std::string::npos) << text;
}

TEST_F(ShaderPipeline, MacrosAndAnUnknownProfile)
{
    const std::string path = WriteSource("Macro_PS.hlsl", "float4 main() : SV_TARGET { return float4(RED, 0, 0, 1); }");
    const D3D10_SHADER_MACRO defines[] = {{"RED", "0.5"}, {nullptr, nullptr}};
    Com<ID3D10Blob> code, errors;
    ASSERT_EQ(D3DX11CompileFromFileA(path.c_str(), defines, nullptr, "main", "ps_4_0", 0x800, 0, nullptr, &code,
                                     &errors, nullptr),
              S_OK);
    ASSERT_EQ(device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &m_Ps), S_OK);
    code.Reset();
    EXPECT_TRUE(FAILED(D3DX11CompileFromFileA(path.c_str(), nullptr, nullptr, "main", "fx_5_0", 0x800, 0, nullptr,
                                              &code, &errors, nullptr)));
    EXPECT_EQ(code.p, nullptr);
    ASSERT_NE(errors.p, nullptr);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("fx_5_0"), std::string::npos);
}

TEST_F(ShaderPipeline, MissingSourceGivesNoBlobAtAll)
{
    Com<ID3D10Blob> code, errors;
    HRESULT result = S_OK;
    HRESULT hr = D3DX11CompileFromFileA(".\\no\\such\\Missing_PS.hlsl", nullptr, nullptr, "main", "ps_4_0", 0x800, 0,
                                        nullptr, &code, &errors, &result);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(result, hr);
    EXPECT_EQ(code.p, nullptr);
    EXPECT_EQ(errors.p, nullptr);
}

TEST_F(ShaderPipeline, CorruptContainerIsRefusedByEveryStage)
{
    std::vector<uint8_t> code = Compile("Good_PS.hlsl", "float4 main() : SV_TARGET { return 1; }", "ps_4_0");
    ASSERT_FALSE(code.empty());
    code[code.size() - 5] ^= 0x5A;
    Com<ID3D11PixelShader> ps;
    EXPECT_TRUE(FAILED(device->CreatePixelShader(code.data(), code.size(), nullptr, &ps)));
    EXPECT_EQ(ps.p, nullptr);
    Com<ID3D11VertexShader> vs;
    EXPECT_TRUE(FAILED(device->CreateVertexShader(code.data(), code.size() / 2, nullptr, &vs)));
    EXPECT_EQ(vs.p, nullptr);
}

class DdsSampling : public ShaderPipeline
{
protected:
    // Draws `view` mip `mip` texel for texel into a target of that level's size.
    std::vector<uint8_t> DrawLevel(ID3D11ShaderResourceView* view, UINT width, UINT height, uint32_t mip)
    {
        if (!m_Ps)
            MakeShaders(R"(
Texture2D Source : register(t0);
cbuffer Level : register(b0) { uint Mip; };
float4 main(float4 p : SV_POSITION) : SV_TARGET { return Source.Load(int3(int2(p.xy), Mip)); }
)");
        const uint32_t level[4] = {mip, 0, 0, 0};
        Com<ID3D11Buffer> buffer;
        buffer.p = MakeConstantBuffer(level, sizeof(level));
        ID3D11Buffer* buffers[] = {buffer};
        context->PSSetConstantBuffers(0, 1, buffers);
        context->PSSetShaderResources(0, 1, &view);
        MakeTarget(width, height);
        DrawFullScreen();
        return Pixels();
    }

    void Load(const std::string& bytes, Com<ID3D11ShaderResourceView>& view)
    {
        HRESULT hr = D3DX11CreateShaderResourceViewFromMemory(device, bytes.data(), bytes.size(), nullptr, nullptr,
                                                              &view, nullptr);
        EXPECT_EQ(hr, S_OK) << Vireo::D3DX11::GetLastTextureError();
    }
};

// Four 4x4 blocks of colours that 5:6:5 holds exactly.
Image Quadrants()
{
    Image image = SolidImage(8, 8, 0);
    const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0x00FF0000u, 0xFFFFFFFFu};
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            std::memcpy(&image.rgba[(y * 8 + x) * 4], &colours[(y / 4) * 2 + x / 4], 4);
    return image;
}

TEST_F(DdsSampling, Rgba8MipChainSamplesEveryLevel)
{
    Image image = SolidImage(8, 8, 0);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<uint8_t>(i * 7);
    std::string bytes, error;
    ASSERT_TRUE(WriteDds(image, {DdsEncoding::BGRA8, true, false}, bytes, error));
    Com<ID3D11ShaderResourceView> view;
    Load(bytes, view);
    ASSERT_TRUE(view.p);
    EXPECT_EQ(DrawLevel(view, 8, 8, 0), image.rgba);
    Image level = image;
    for (uint32_t mip = 1; mip < 4; ++mip)
    {
        level = HalfSize(level);
        EXPECT_EQ(DrawLevel(view, level.width, level.height, mip), level.rgba) << "mip " << mip;
    }
}

TEST_F(DdsSampling, BlockCompressedFilesDecodeToTheirTexels)
{
    struct Case { const char* name; DdsOptions options; bool alpha; };
    const Case cases[] = {
        {"BC1", {DdsEncoding::BC1, false, false}, false},
        {"BC3", {DdsEncoding::BC3, false, false}, true},
        {"BC1 with DX10 header", {DdsEncoding::BC1, false, true}, false},
        {"BC2 with DX10 header", {DdsEncoding::BC2, false, true}, true},
    };
    const Image image = Quadrants();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes, error;
        ASSERT_TRUE(WriteDds(image, c.options, bytes, error)) << error;
        Com<ID3D11ShaderResourceView> view;
        Load(bytes, view);
        ASSERT_TRUE(view.p);
        const auto pixels = DrawLevel(view, 8, 8, 0);
        const std::array<int, 4> expected[4] = {
            {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, c.alpha ? 0 : 255}, {255, 255, 255, 255}};
        for (int q = 0; q < 4; ++q)
            ExpectNear(At(pixels, (q % 2) * 4 + 1, (q / 2) * 4 + 2), expected[q]);
    }
}

TEST_F(DdsSampling, TruncatedOrMissingFilesGiveNoView)
{
    std::string bytes, error;
    ASSERT_TRUE(WriteDds(Quadrants(), {DdsEncoding::BC3, true, false}, bytes, error));
    bytes.resize(bytes.size() - 1);
    Com<ID3D11ShaderResourceView> view;
    EXPECT_TRUE(FAILED(D3DX11CreateShaderResourceViewFromMemory(device, bytes.data(), bytes.size(), nullptr,
                                                                nullptr, &view, nullptr)));
    EXPECT_EQ(view.p, nullptr);
    EXPECT_NE(Vireo::D3DX11::GetLastTextureError().find("truncated"), std::string::npos);

    EXPECT_TRUE(FAILED(D3DX11CreateShaderResourceViewFromFileA(device, ".\\no\\such.DDS", nullptr, nullptr, &view,
                                                               nullptr)));
    EXPECT_EQ(view.p, nullptr);
}

TEST_F(DdsSampling, FilePathsInTheEngineSpellingOpen)
{
    // The build's default texture, named with backslashes and a ".\\" prefix,
    // and once more in the wrong letter case.
    for (const char* path : {".\\resources\\textures\\default\\DefaultNormalMap.DDS",
                             ".\\resources\\textures\\default\\DefaultNormalMap.dds"})
    {
        SCOPED_TRACE(path);
        Com<ID3D11ShaderResourceView> view;
        ASSERT_EQ(D3DX11CreateShaderResourceViewFromFileA(device, path, nullptr, nullptr, &view, nullptr), S_OK)
            << Vireo::D3DX11::GetLastTextureError();
        ExpectNear(At(DrawLevel(view, 4, 4, 0), 1, 1), {128, 128, 255, 255});
    }
}

namespace
{
// The CPU particles' 48-byte record, as the renderer writes it.
const char* k_RecordVs = R"(
struct Record
{
    float3 Position;
    float3 Colour;
    float2 Scale;
    float3 Rotation;
    float Opacity;
};
StructuredBuffer<Record> Records : register(t0);
struct Out { float4 Position : SV_POSITION; float4 Colour : COLOR; };
Out main(uint id : SV_VertexID)
{
    Record r = Records[id];
    Out o;
    o.Position = float4(r.Position.xy, 0, 1);
    o.Colour = float4(r.Colour.r, r.Scale.y, r.Rotation.z, r.Opacity);
    return o;
}
)";
const char* k_ColourPs = R"(
struct Out { float4 Position : SV_POSITION; float4 Colour : COLOR; };
float4 main(Out i) : SV_TARGET { return i.Colour; }
)";
}

TEST_F(ShaderPipeline, StructuredBufferRecordsKeepTheirHlslPacking)
{
    MakeShaders(k_ColourPs, k_RecordVs);
    MakeTarget(4, 4);
    // Two records 48 bytes apart; each lands on the pixel centre its position names.
    const float records[2][12] = {
        {-0.75f, 0.75f, 0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0.0f, 1.0f},
        {0.25f, -0.25f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0.5f, 1.0f},
    };
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = sizeof(records);
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    desc.StructureByteStride = 48;
    D3D11_SUBRESOURCE_DATA data = {};
    data.pSysMem = records;
    Com<ID3D11Buffer> buffer;
    ASSERT_EQ(device->CreateBuffer(&desc, &data, &buffer), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
    viewDesc.Format = DXGI_FORMAT_UNKNOWN;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    viewDesc.Buffer.NumElements = 2;
    Com<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(buffer, &viewDesc, &view), S_OK);
    ID3D11ShaderResourceView* views[] = {view};
    context->VSSetShaderResources(0, 1, views);
    context->IASetInputLayout(nullptr);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    context->VSSetShader(m_Vs, nullptr, 0);
    context->PSSetShader(m_Ps, nullptr, 0);
    context->Draw(2, 0);
    const auto pixels = Pixels();
    ExpectNear(At(pixels, 0, 0), {255, 0, 0, 255});
    ExpectNear(At(pixels, 2, 2), {0, 255, 128, 255});
    ExpectNear(At(pixels, 3, 3), {0, 0, 0, 0});
}

TEST_F(ShaderPipeline, AWritableStructuredBufferOfAnotherGlslLayoutIsRefused)
{
    const std::string source = R"(
struct Record { float3 Position; float Weight; float3 Velocity; };
RWStructuredBuffer<Record> Records : register(u0);
[numthreads(1, 1, 1)]
void main(uint3 id : SV_DispatchThreadID) { Records[id.x].Weight += 1.0; }
)";
    Com<ID3D10Blob> code, errors;
    const HRESULT hr = D3DX11CompileFromFileA(WriteSource("Bad_CS.hlsl", source).c_str(), nullptr, nullptr, "main",
                                              "cs_4_0", 0, 0, nullptr, &code, &errors, nullptr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(code);
    ASSERT_TRUE(errors);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("writable"), std::string::npos);
}
