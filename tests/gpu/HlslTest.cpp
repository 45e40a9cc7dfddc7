// Shaders compiled from HLSL into the ".cso" container and loaded through
// Create*Shader: Direct3D cbuffer packing, separate samplers, input layouts.

#include "GpuFixture.h"
#include "ShaderContainer/ShaderCompiler.h"

using namespace GpuTest;

namespace
{
// Runs the real HLSL compiler inside the test, so a case covers the path from source text to
// container to drawn pixels.
class HlslFixture : public GpuFixture
{
protected:
    // The entry point has to be called main. A compile error fails the test with the compiler's
    // messages, but the container is still returned and the test goes on.
    static std::vector<uint8_t> Compile(const char* source, Stage stage)
    {
        const auto result = Vireo::ShaderContainer::CompileHlsl(source, "test.hlsl", "main", stage);
        EXPECT_TRUE(result.ok) << result.messages;
        return result.container;
    }

    // Draws three vertices with whatever target, viewport, input layout, constants and textures
    // are already bound, so set those up first. If a shader can't be created, it returns before
    // drawing.
    void DrawWith(const std::vector<uint8_t>& vsCode, const std::vector<uint8_t>& psCode)
    {
        ASSERT_EQ(device->CreateVertexShader(vsCode.data(), vsCode.size(), nullptr, &vs), S_OK);
        ASSERT_EQ(device->CreatePixelShader(psCode.data(), psCode.size(), nullptr, &ps), S_OK);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(vs, nullptr, 0);
        context->PSSetShader(ps, nullptr, 0);
        context->Draw(3, 0);
    }

    // Filled by DrawWith through the & operator. Reset both before a second DrawWith in the same
    // test, or the first pair of references is lost.
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
};

// Ids 0, 1 and 2 give uv (0,0), (2,0) and (0,2), hence positions (-1,1), (3,1) and (-1,-3). That
// one triangle covers the whole -1 to 1 square and runs clockwise on screen, which is front-facing
// by Direct3D's default.
const char* k_FullScreenHlsl = R"(
struct Out { float4 position : SV_Position; float2 uv : TEXCOORD0; };
Out main(uint id : SV_VertexID)
{
    Out o;
    o.uv = float2((id << 1) & 2, id & 2);
    o.position = float4(o.uv * float2(2, -2) + float2(-1, 1), 0, 1);
    return o;
}
)";
}

TEST_F(HlslFixture, CbufferKeepsDirect3DPackingOfAFloat3AfterAScalar)
{
    // alpha at byte 0, colour at bytes 4-15: std140 would put colour at 16.
    const char* psSource = R"(
cbuffer SpriteBuffer : register(b1) { float alpha; float3 colour; };
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return float4(colour, alpha);
}
)";
    Target target;
    MakeTarget(target, 2, 2);
    Bind(target, 2, 2);
    Com<ID3D11Buffer> constants;
    constants.p = MakeConstantBuffer(16);
    // Read with Direct3D packing, alpha is 0.5 and colour is (1, 0, 1), so the texel should be
    // 255, 0, 255 with alpha near 128.
    const float packed[4] = {0.5f, 1.0f, 0.0f, 1.0f};
    Write(constants, packed, sizeof packed);
    // Slot 0 is left empty on purpose: the shader names b1, and a mix-up of slots would find no
    // buffer there.
    ID3D11Buffer* none = nullptr;
    context->PSSetConstantBuffers(0, 1, &none);
    context->PSSetConstantBuffers(1, 1, &constants.p);
    DrawWith(Compile(k_FullScreenHlsl, Stage::Vertex), Compile(psSource, Stage::Pixel));
    const auto got = At(Pixels(target.texture), 2, 0, 0);
    EXPECT_EQ(got[0], 255);
    EXPECT_EQ(got[1], 0);
    EXPECT_EQ(got[2], 255);
    // 0.5 * 255 is 127.5, which may round to 127 or 128.
    EXPECT_NEAR(got[3], 128, 1);
}

TEST_F(HlslFixture, TextureSlotsTakeTheSamplerTheShaderNames)
{
    // t1 read through s2: the layer pairs them on one texture unit.
    const char* psSource = R"(
Texture2D image : register(t1);
SamplerState pointClamp : register(s2);
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return image.Sample(pointClamp, float2(0.75, 0.25));
}
)";
    // The lowest byte is red, so the rows are red, green and then blue, white. The sample point
    // (0.75, 0.25) is the centre of column 1, row 0, which is green; a vertical flip would give
    // white instead.
    const uint32_t texels[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu};
    D3D11_TEXTURE2D_DESC desc;
    desc.Width = desc.Height = 2;
    desc.MipLevels = desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // The row pitch is 8 bytes: two texels of four bytes.
    D3D11_SUBRESOURCE_DATA data{texels, 8, 0};
    Com<ID3D11Texture2D> texture;
    ASSERT_EQ(device->CreateTexture2D(&desc, &data, &texture), S_OK);
    Com<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &view), S_OK);
    D3D11_SAMPLER_DESC samplerDesc;
    samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    Com<ID3D11SamplerState> sampler;
    ASSERT_EQ(device->CreateSamplerState(&samplerDesc, &sampler), S_OK);
    // The slots must match the registers in the source, t1 for the texture and s2 for the sampler.
    // The numbers differ so that a sampler looked up by the texture's slot would be noticed.
    context->PSSetShaderResources(1, 1, &view.p);
    context->PSSetSamplers(2, 1, &sampler.p);

    Target target;
    MakeTarget(target, 1, 1);
    Bind(target, 1, 1);
    DrawWith(Compile(k_FullScreenHlsl, Stage::Vertex), Compile(psSource, Stage::Pixel));
    EXPECT_EQ(At(Pixels(target.texture), 1, 0, 0), Rgba(0, 255, 0, 255));
}

TEST_F(HlslFixture, InputLayoutMatchesTheContainersSignature)
{
    // The shader takes a float4 position while the layout supplies three floats, so w must be
    // filled in as 1. The term `position.w - 1` checks this: with w at 0, z would become -1 and
    // the triangle would be clipped away.
    const char* vsSource = R"(
cbuffer MatrixBuffer : register(b0) { row_major float4x4 world; };
struct In { float4 position : POSITION; float2 uv : TEXCOORD0; };
float4 main(In i) : SV_Position { return mul(world, float4(i.position.xyz, 1)) + float4(0, 0, i.position.w - 1, 0); }
)";
    const char* psSource = "float4 main() : SV_Target { return float4(1, 1, 0, 1); }";
    const auto vsCode = Compile(vsSource, Stage::Vertex);
    // The renderer's rule: element 0 is three floats whatever the shader says.
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    Com<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(elements, 2, vsCode.data(), vsCode.size(), &layout), S_OK);
    Com<ID3D11InputLayout> missing;
    // With only POSITION described, the shader's TEXCOORD input has no source, so creation must be
    // refused.
    EXPECT_EQ(device->CreateInputLayout(elements, 1, vsCode.data(), vsCode.size(), &missing), E_INVALIDARG);

    // A triangle covering the target, moved by a translation in element 3.
    const float vertices[] = {-1, 1, 0, 0, 0, 7, 1, 0, 0, 0, -1, -7, 0, 0, 0};
    D3D11_BUFFER_DESC bufferDesc{sizeof vertices, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{vertices, 0, 0};
    Com<ID3D11Buffer> vb;
    ASSERT_EQ(device->CreateBuffer(&bufferDesc, &init, &vb), S_OK);
    Com<ID3D11Buffer> matrix;
    matrix.p = MakeConstantBuffer(64);
    // The 0.5 ends the first row, so mul(world, v) adds it to x. Read transposed, it would land in
    // w instead: the left corner would move to -1 / 0.5 = -2 and column 0 would be filled.
    const float world[16] = {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Write(matrix, world, sizeof world);

    Target target;
    MakeTarget(target, 4, 4);
    const float black[4] = {0, 0, 0, 1};
    // Uncovered texels must hold a known value, because the test checks that one column was not
    // drawn.
    context->ClearRenderTargetView(target.view, black);
    Bind(target, 4, 4);
    SetNoCulling();
    // Three position floats and two uv floats make 5 * 4 = 20 bytes; the appended uv starts at
    // byte 12.
    const UINT stride = 20, offset = 0;
    context->IASetInputLayout(layout);
    context->IASetVertexBuffers(0, 1, &vb.p, &stride, &offset);
    context->VSSetConstantBuffers(0, 1, &matrix.p);
    DrawWith(vsCode, Compile(psSource, Stage::Pixel));
    const auto pixels = Pixels(target.texture);
    // Row-major world matrix without transposition: x moved right by 0.5,
    // so the leftmost column stays empty and the rest is covered.
    EXPECT_EQ(At(pixels, 4, 0, 1)[0], 0);
    EXPECT_EQ(At(pixels, 4, 2, 1), Rgba(255, 255, 0, 255));
}

TEST_F(HlslFixture, ClipSpaceTopLeftIsTheFirstRowAndWindingIsJudgedOnScreen)
{
    // Top-left, top-right, bottom-left of the upper-left quarter: clockwise
    // on screen, so culled as a back face when counter-clockwise is front.
    const char* vsSource = R"(
float4 main(uint id : SV_VertexID) : SV_Position
{
    const float2 corners[3] = { float2(-1, 1), float2(0, 1), float2(-1, 0) };
    return float4(corners[id], 0, 1);
}
)";
    const char* psSource = "float4 main() : SV_Target { return float4(1, 1, 1, 1); }";
    const auto vsCode = Compile(vsSource, Stage::Vertex);
    const auto psCode = Compile(psSource, Stage::Pixel);
    struct Case
    {
        D3D11_CULL_MODE cull;
        bool drawn;
    };
    // Counter-clockwise is front here, so this clockwise triangle is a back face: it survives no
    // culling and front culling, and vanishes with back culling. Judging the winding on a
    // vertically flipped image would swap the last two results.
    for (const Case c : {Case{D3D11_CULL_NONE, true}, Case{D3D11_CULL_FRONT, true}, Case{D3D11_CULL_BACK, false}})
    {
        Target target;
        MakeTarget(target, 8, 8);
        const float black[4] = {0, 0, 0, 1};
        context->ClearRenderTargetView(target.view, black);
        Bind(target, 8, 8);
        D3D11_RASTERIZER_DESC desc;
        desc.CullMode = c.cull;
        desc.FrontCounterClockwise = TRUE;
        SetRasterizer(desc);
        // DrawWith writes new shaders into these on each pass, so the previous pair has to be
        // released first.
        vs.Reset();
        ps.Reset();
        DrawWith(vsCode, psCode);
        const auto pixels = Pixels(target.texture);
        EXPECT_EQ(At(pixels, 8, 0, 0)[0], c.drawn ? 255 : 0) << c.cull;
        // The bottom-left and top-right corners must stay black in all three cases; a vertical
        // flip would light the first, a horizontal one the second.
        EXPECT_EQ(At(pixels, 8, 0, 7)[0], 0) << c.cull;
        EXPECT_EQ(At(pixels, 8, 7, 0)[0], 0) << c.cull;
    }
}
