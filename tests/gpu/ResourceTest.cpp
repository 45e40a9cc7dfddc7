// Textures, samplers, buffers, input layouts and object lifetimes.

#include "GpuFixture.h"

#include <ostream>

using namespace GpuTest;

namespace
{
// Samples pixel texture t0 with sampler s0 at the uv in pixel cbuffer b0.
const char* k_SamplePs = R"(#version 450
layout(std140, binding = 16) uniform Where { vec4 uv; };
layout(binding = 16) uniform sampler2D t0;
layout(location = 0) out vec4 o;
void main() { o = texture(t0, uv.xy); }
)";

// Helpers shared by the sampling tests. The two Make methods return raw pointers whose reference
// belongs to the caller, who usually puts it in a Com through its p member; SampleAt only borrows
// what it is given.
class TextureFixture : public GpuFixture
{
protected:
    // The vector must hold width * height texels in row order. Red is the lowest byte of each
    // value, so 0xff0000ff is opaque red and 0xff00ff00 opaque green.
    ID3D11Texture2D* MakeTexture(UINT width, UINT height, const std::vector<uint32_t>& texels)
    {
        D3D11_TEXTURE2D_DESC desc;
        desc.Width = width;
        desc.Height = height;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc = {1, 0};
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        // The pitch is the byte length of one row, four bytes per texel with no padding between
        // rows.
        D3D11_SUBRESOURCE_DATA data{texels.data(), width * 4, 0};
        ID3D11Texture2D* texture = nullptr;
        // A fatal ASSERT cannot be used in a function that returns a value, so a failure is
        // recorded here and the method carries on to return the pointer.
        EXPECT_EQ(device->CreateTexture2D(&desc, &data, &texture), S_OK);
        return texture;
    }

    // One address mode serves all three axes. The comparison function matters only with a
    // COMPARISON filter, and the border value only with BORDER addressing, so most callers leave
    // both at their defaults.
    ID3D11SamplerState* MakeSampler(D3D11_FILTER filter, D3D11_TEXTURE_ADDRESS_MODE address,
                                    D3D11_COMPARISON_FUNC comparison = D3D11_COMPARISON_ALWAYS,
                                    float border = 0.0f)
    {
        D3D11_SAMPLER_DESC desc;
        desc.Filter = filter;
        desc.AddressU = desc.AddressV = desc.AddressW = address;
        desc.ComparisonFunc = comparison;
        for (float& c : desc.BorderColor)
            c = border;
        desc.MinLOD = 0;
        // An open upper limit leaves the choice of mip level unrestricted, though the textures in
        // these tests have a single level.
        desc.MaxLOD = D3D11_FLOAT32_MAX;
        ID3D11SamplerState* sampler = nullptr;
        EXPECT_EQ(device->CreateSamplerState(&desc, &sampler), S_OK);
        return sampler;
    }

    // Draws a 1x1 target with `ps` reading the view at uv; returns its texel.
    std::array<int, 4> SampleAt(ID3D11PixelShader* ps, ID3D11ShaderResourceView* view, ID3D11SamplerState* sampler,
                                float u, float v)
    {
        Target target;
        MakeTarget(target, 1, 1);
        Bind(target, 1, 1);
        DrawFullScreen({0, 0, 0, 0}); // binds the full-screen vertex shader
        Com<ID3D11Buffer> where;
        where.p = MakeConstantBuffer(16);
        // Fills the vec4 the sampling shader declares; only x and y are used by k_SamplePs, and
        // the rest pads the buffer to its 16 bytes.
        const float uv[4] = {u, v, 0, 0};
        Write(where, uv, sizeof uv);
        // From here the helper replaces just the pixel stage. The vertex shader and the triangle
        // topology are still those of the draw above, so that draw must come first.
        context->PSSetShader(ps, nullptr, 0);
        context->PSSetConstantBuffers(0, 1, &where.p);
        context->PSSetShaderResources(0, 1, &view);
        context->PSSetSamplers(0, 1, &sampler);
        context->Draw(3, 0);
        // The target is one pixel, so its only texel is the sampled value, converted to 8 bits per
        // channel.
        return At(Pixels(target.texture), 1, 0, 0);
    }
};

struct FilterCase
{
    // Test names show the case name instead of its bytes.
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    D3D11_FILTER filter;
    D3D11_TEXTURE_ADDRESS_MODE address;
    float u;
    int red; // texture: black texel then white texel
};

class FilterTest : public TextureFixture, public ::testing::WithParamInterface<FilterCase>
{
};
}

// Sampling positions are chosen around texel centres and edges, where a shift of half a texel
// would change the result. The texels are grey, so the red channel is enough.
TEST_P(FilterTest, SamplesTexelEdgesAsDirect3DDoes)
{
    const FilterCase& c = GetParam();
    Com<ID3D11Texture2D> texture;
    // Two opaque texels with centres at u = 0.25 and u = 0.75; the border between them lies at
    // 0.5.
    texture.p = MakeTexture(2, 1, {0xff000000u, 0xffffffffu});
    Com<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &view), S_OK);
    Com<ID3D11SamplerState> sampler;
    sampler.p = MakeSampler(c.filter, c.address);
    Com<ID3D11PixelShader> ps;
    // The list ties the sampler to the shader: 16 is the binding in the GLSL, and the flag is true
    // only in the test whose shader declares a sampler2DShadow.
    ps.p = MakePs(k_SamplePs, {{16, 0, 0, false}});
    EXPECT_NEAR(SampleAt(ps, view, sampler, c.u, 0.5f)[0], c.red, 2);
}

// At u = 0 linear filtering mixes texel 0 with its left neighbour. Clamping repeats the black
// texel and gives 0; wrapping fetches the white one and gives half, 128. With point filtering,
// 1.25 wraps to 0.25, which is black, but clamps to the last texel, which is white.
INSTANTIATE_TEST_SUITE_P(
    Modes, FilterTest,
    ::testing::Values(FilterCase{"PointLeftOfMiddle", D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, 0.49f, 0},
                      FilterCase{"PointRightOfMiddle", D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, 0.51f, 255},
                      FilterCase{"LinearMiddle", D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP, 0.5f, 128},
                      FilterCase{"LinearClampAtEdge", D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP, 0.0f, 0},
                      FilterCase{"LinearWrapAtEdge", D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_WRAP, 0.0f, 128},
                      FilterCase{"PointWrapPastOne", D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_WRAP, 1.25f, 0},
                      FilterCase{"PointClampPastOne", D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, 1.25f, 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureFixture, UvZeroSamplesTheFirstRowOfTheData)
{
    Com<ID3D11Texture2D> texture;
    texture.p = MakeTexture(1, 2, {0xff0000ffu, 0xff00ff00u}); // row 0 red, row 1 green
    Com<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &view), S_OK);
    Com<ID3D11SamplerState> sampler;
    sampler.p = MakeSampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs(k_SamplePs, {{16, 0, 0, false}});
    // With two rows the centres are at v = 0.25 and v = 0.75. Red at the smaller v means that the
    // first row of the upload is at v = 0, so an upside-down upload would swap the two results.
    EXPECT_EQ(SampleAt(ps, view, sampler, 0.5f, 0.25f), Rgba(255, 0, 0, 255));
    EXPECT_EQ(SampleAt(ps, view, sampler, 0.5f, 0.75f), Rgba(0, 255, 0, 255));
}

// Uses one depth texture in three ways: cleared through a depth view, compared through a shadow
// sampler, and read as plain numbers. Both shader reads go through the same R32_FLOAT view.
TEST_F(TextureFixture, ComparisonSamplerOnTheFloatViewOfADepthTexture)
{
    D3D11_TEXTURE2D_DESC desc;
    desc.Width = desc.Height = 4;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    // The typeless storage is what allows a D32_FLOAT depth view and an R32_FLOAT shader view on
    // the same texture.
    desc.Format = DXGI_FORMAT_R32_TYPELESS;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
    Com<ID3D11Texture2D> texture;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
    D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc{DXGI_FORMAT_D32_FLOAT, D3D11_DSV_DIMENSION_TEXTURE2D, 0, {0}};
    Com<ID3D11DepthStencilView> dsv;
    ASSERT_EQ(device->CreateDepthStencilView(texture, &dsvDesc, &dsv), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc;
    srvDesc.Format = DXGI_FORMAT_R32_FLOAT;
    srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // Starts at mip 0 and exposes one level, which is all the texture has.
    srvDesc.Texture2D = {0, 1};
    Com<ID3D11ShaderResourceView> srv;
    ASSERT_EQ(device->CreateShaderResourceView(texture, &srvDesc, &srv), S_OK);
    context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 0.5f, 0);

    Com<ID3D11SamplerState> compare, plain;
    compare.p = MakeSampler(D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_BORDER,
                            D3D11_COMPARISON_LESS, 1.0f);
    plain.p = MakeSampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
    // Reference depth in uv.z; the shadow test passes when it is less.
    Com<ID3D11PixelShader> shadow;
    shadow.p = MakePs(R"(#version 450
layout(std140, binding = 16) uniform Where { vec4 uv; };
layout(binding = 16) uniform sampler2DShadow t0;
layout(location = 0) out vec4 o;
void main() { o = vec4(texture(t0, vec3(uv.xy, uv.z))); }
)",
                      {{16, 0, 0, true}});
    // Repeats the steps of SampleAt, since that helper always writes 0 into the third component,
    // where this shader expects the reference depth.
    auto shadowAt = [&](float u, float reference) {
        Target target;
        MakeTarget(target, 1, 1);
        Bind(target, 1, 1);
        DrawFullScreen({0, 0, 0, 0});
        Com<ID3D11Buffer> where;
        where.p = MakeConstantBuffer(16);
        const float uv[4] = {u, 0.5f, reference, 0};
        Write(where, uv, sizeof uv);
        context->PSSetShader(shadow, nullptr, 0);
        context->PSSetConstantBuffers(0, 1, &where.p);
        context->PSSetShaderResources(0, 1, &srv.p);
        context->PSSetSamplers(0, 1, &compare.p);
        context->Draw(3, 0);
        return At(Pixels(target.texture), 1, 0, 0)[0];
    };
    // The reference is on the left of LESS and the stored 0.5 on the right: 0.25 < 0.5 yields 1,
    // and 0.75 < 0.5 yields 0.
    EXPECT_EQ(shadowAt(0.5f, 0.25f), 255);
    EXPECT_EQ(shadowAt(0.5f, 0.75f), 0);
    // Outside the texture the border depth 1 lets everything nearer pass.
    EXPECT_EQ(shadowAt(-0.5f, 0.75f), 255);

    // The same texture read without comparison gives the depth itself.
    Com<ID3D11PixelShader> read;
    read.p = MakePs(k_SamplePs, {{16, 0, 0, false}});
    // The stored 0.5 becomes 127.5 in an 8-bit target, so either neighbouring byte is accepted.
    EXPECT_NEAR(SampleAt(read, srv, plain, 0.5f, 0.5f)[0], 128, 1);
}

// Kept as a raw pointer because the test gives up its own reference by hand. A Com around it would
// release the texture a second time.
TEST_F(TextureFixture, ReleasedTextureStaysAliveWhileAViewHoldsIt)
{
    ID3D11Texture2D* texture = MakeTexture(1, 1, {0xff00ff00u});
    Com<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &view), S_OK);
    EXPECT_EQ(texture->Release(), 1u); // the view's reference remains

    Com<ID3D11SamplerState> sampler;
    sampler.p = MakeSampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs(k_SamplePs, {{16, 0, 0, false}});
    EXPECT_EQ(SampleAt(ps, view, sampler, 0.5f, 0.5f), Rgba(0, 255, 0, 255));

    // GetResource hands out a new reference, which the Com gives back at the end. It must return
    // the very object the test released, and that address is still valid because the view keeps it
    // alive.
    Com<ID3D11Resource> resource;
    view->GetResource(&resource);
    EXPECT_EQ(resource.p, static_cast<ID3D11Resource*>(texture));
    D3D11_RESOURCE_DIMENSION dimension;
    resource->GetType(&dimension);
    EXPECT_EQ(dimension, D3D11_RESOURCE_DIMENSION_TEXTURE2D);
}

TEST_F(TextureFixture, BoundObjectsOutliveTheirLastReleaseUntilUnbound)
{
    Target target;
    MakeTarget(target, 2, 2);
    // The raw copy is needed because the owning Com is emptied before the release below.
    ID3D11RenderTargetView* view = target.view.p;
    context->OMSetRenderTargets(1, &view, nullptr);
    SetViewport(0, 0, 2, 2);
    // Emptying the Com first keeps it from releasing the view again when the target goes out of
    // scope. The texture stays owned, as the readback still needs it.
    target.view.p = nullptr;
    view->Release(); // the context still binds it
    DrawFullScreen({1, 0, 1, 1});
    EXPECT_EQ(At(Pixels(target.texture), 2, 1, 1), Rgba(255, 0, 255, 255));
    // Drops the context's bindings, and with them the last reference to the view, before the test
    // ends.
    context->ClearState();
}

TEST_F(GpuFixture, ThreeVertexDrawWithoutVertexBufferCoversTheTarget)
{
    Target target;
    // An odd, non-square size, with all 15 pixels checked, catches a triangle that misses an edge
    // or a corner.
    MakeTarget(target, 5, 3);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    Bind(target, 5, 3);
    // Zero buffers with null arrays is a valid call, and the draw that follows must take its
    // positions from the vertex index alone.
    context->IASetVertexBuffers(0, 0, nullptr, nullptr, nullptr);
    DrawFullScreen({1, 1, 0, 1});
    const auto pixels = Pixels(target.texture);
    for (UINT y = 0; y < 3; ++y)
        for (UINT x = 0; x < 5; ++x)
            EXPECT_EQ(At(pixels, 5, x, y), Rgba(255, 255, 0, 255)) << x << "," << y;
}

// The vertex shader fetches its data from a structured buffer by gl_VertexID, with neither a
// vertex buffer nor an input layout feeding it.
TEST_F(GpuFixture, StructuredBufferIsReadByVertexId)
{
    struct Particle
    {
        float position[4];
        float colour[4];
        float pad[4];
    };
    // The GLSL struct has three vec4 members, 48 bytes in std430. If the two sizes differed,
    // element 1 and later would be read from the wrong offset.
    static_assert(sizeof(Particle) == 48);
    // The corners of a full-screen triangle; flat attributes come from the
    // first vertex, as on Direct3D.
    const Particle particles[3] = {{{-1, 1, 0, 1}, {1, 0, 0, 1}, {}},
                                   {{3, 1, 0, 1}, {0, 0, 1, 1}, {}},
                                   {{-1, -3, 0, 1}, {0, 0, 1, 1}, {}}};
    D3D11_BUFFER_DESC desc;
    desc.ByteWidth = sizeof particles;
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // Direct3D requires CPU write access on a dynamic buffer, which is how its contents are
    // supplied after creation.
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    desc.StructureByteStride = sizeof(Particle);
    Com<ID3D11Buffer> buffer;
    ASSERT_EQ(device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
    Write(buffer, particles, sizeof particles);
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc;
    // Views of structured buffers carry no format, because the element size comes from the
    // buffer's stride. The range below is therefore counted in elements, not bytes.
    viewDesc.Format = DXGI_FORMAT_UNKNOWN;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    viewDesc.Buffer.FirstElement = 0;
    viewDesc.Buffer.NumElements = 3;
    Com<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(buffer, &viewDesc, &view), S_OK);

    Com<ID3D11VertexShader> vs;
    vs.p = MakeVs(R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
struct Particle { vec4 position; vec4 colour; vec4 pad; };
layout(std430, binding = 0) readonly buffer Particles { Particle particles[]; };
layout(location = 0) flat out vec4 v_colour;
void main()
{
    gl_Position = particles[gl_VertexID].position;
    v_colour = particles[gl_VertexID].colour;
}
)");
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs("#version 450\nlayout(location = 0) flat in vec4 c;\nlayout(location = 0) out vec4 o;\n"
                  "void main() { o = c; }\n");
    Target target;
    MakeTarget(target, 2, 2);
    Bind(target, 2, 2);
    SetNoCulling();
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->VSSetShaderResources(0, 1, &view.p);
    context->Draw(3, 0);
    const auto pixels = Pixels(target.texture);
    // Only the first vertex is red and the other two are blue. OpenGL takes flat values from the
    // last vertex by default, so red proves that the first-vertex convention is in force.
    EXPECT_EQ(At(pixels, 2, 0, 0), Rgba(255, 0, 0, 255));
    EXPECT_EQ(At(pixels, 2, 1, 1), Rgba(255, 0, 0, 255));
}

// Follows one vertex struct through the whole input path: layout offsets, missing components, an
// integer attribute and an index buffer. The output colour encodes each of these, so a single
// pixel is enough.
TEST_F(GpuFixture, InputLayoutFeedsAppendAlignedElementsByLocation)
{
    // Position given as three floats to a four-float input (w reads 1), then
    // a colour, then an integer index.
    struct Vertex
    {
        float position[3];
        float colour[4];
        uint32_t index;
    };
    const Vertex vertices[3] = {{{-1, 1, 0}, {0, 1, 0, 1}, 7}, {{3, 1, 0}, {0, 1, 0, 1}, 7}, {{-1, -3, 0}, {0, 1, 0, 1}, 7}};
    const uint32_t indices[3] = {0, 1, 2};
    auto makeBuffer = [&](UINT bind, const void* data, UINT size) {
        D3D11_BUFFER_DESC desc;
        desc.ByteWidth = size;
        desc.BindFlags = bind;
        D3D11_SUBRESOURCE_DATA init{data, 0, 0};
        ID3D11Buffer* buffer = nullptr;
        EXPECT_EQ(device->CreateBuffer(&desc, &init, &buffer), S_OK);
        return buffer;
    };
    Com<ID3D11Buffer> vb, ib;
    vb.p = makeBuffer(D3D11_BIND_VERTEX_BUFFER, vertices, sizeof vertices);
    ib.p = makeBuffer(D3D11_BIND_INDEX_BUFFER, indices, sizeof indices);

    // A w of 1 makes z = 1 - 1 = 0; a w of 0 would put the triangle at z = -1, outside Direct3D's
    // depth range. The index travels out in alpha as 7 / 255.
    const char* source = R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in uint index;
layout(location = 0) out vec4 v_colour;
void main()
{
    gl_Position = vec4(position.xy, position.w - 1.0, 1.0);
    v_colour = vec4(colour.rgb, float(index) / 255.0);
}
)";
    // Describes the shader's inputs by semantic name, which is how the layout elements are matched
    // to them. The last number agrees with the location in the GLSL, and the mask is 15 for four
    // components and 1 for the single integer.
    const std::vector<InputElement> inputs = {{"POSITION", 0, 15, Vireo::ShaderContainer::ComponentType::Float32, 0},
                                              {"COLOR", 0, 15, Vireo::ShaderContainer::ComponentType::Float32, 1},
                                              {"BLENDINDICES", 0, 1, Vireo::ShaderContainer::ComponentType::UInt32, 2}};
    // The compiled bytes are kept, unlike in tests that use MakeVs, because creating the layout
    // needs them again to compare its elements with the shader's inputs.
    const auto code = Glsl(Stage::Vertex, source, {}, inputs);
    Com<ID3D11VertexShader> vs;
    ASSERT_EQ(device->CreateVertexShader(code.data(), code.size(), nullptr, &vs), S_OK);
    // Appended elements start where the previous one ends: position takes bytes 0 to 11, so colour
    // starts at 12 and the index at 28, the same offsets as in Vertex.
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"BLENDINDICES", 0, DXGI_FORMAT_R32_UINT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    Com<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(elements, 3, code.data(), code.size(), &layout), S_OK);
    // A layout that lacks a shader input is refused.
    Com<ID3D11InputLayout> partial;
    // A count of 2 leaves out BLENDINDICES, which the shader reads. The call must fail and leave
    // the output pointer null.
    EXPECT_EQ(device->CreateInputLayout(elements, 2, code.data(), code.size(), &partial), E_INVALIDARG);
    EXPECT_EQ(partial.p, nullptr);

    Com<ID3D11PixelShader> ps;
    ps.p = MakePs("#version 450\nlayout(location = 0) in vec4 c;\nlayout(location = 0) out vec4 o;\n"
                  "void main() { o = c; }\n");
    Target target;
    MakeTarget(target, 2, 2);
    Bind(target, 2, 2);
    // The stride is 3 * 4 + 4 * 4 + 4 = 32 bytes, so each vertex begins 32 bytes after the one
    // before.
    const UINT stride = sizeof(Vertex), offset = 0;
    context->IASetInputLayout(layout);
    context->IASetVertexBuffers(0, 1, &vb.p, &stride, &offset);
    context->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->DrawIndexed(3, 0, 0);
    // Alpha reads exactly 7 because all three vertices carry the same index, so interpolation
    // cannot change it.
    EXPECT_EQ(At(Pixels(target.texture), 2, 1, 1), Rgba(0, 255, 0, 7));
}

// One group of four invocations writes one item each, and the buffer is then read back on the CPU.
TEST_F(GpuFixture, ComputeShaderWritesAStructuredBufferThroughItsView)
{
    D3D11_BUFFER_DESC desc;
    desc.ByteWidth = 32 * 4;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    desc.StructureByteStride = 32;
    Com<ID3D11Buffer> buffer;
    ASSERT_EQ(device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
    // The view covers four elements from element 0 with no extra flags. The byte width above, 32 *
    // 4, is just those four items.
    D3D11_UNORDERED_ACCESS_VIEW_DESC viewDesc{DXGI_FORMAT_UNKNOWN, D3D11_UAV_DIMENSION_BUFFER, {{0, 4, 0}}};
    Com<ID3D11UnorderedAccessView> view;
    ASSERT_EQ(device->CreateUnorderedAccessView(buffer, &viewDesc, &view), S_OK);
    // The buffer's binding is 56 in the GLSL, while the API call below uses unordered access slot
    // 0. Both must keep naming the same slot.
    const auto code = Glsl(Stage::Compute, R"(#version 450
layout(local_size_x = 4) in;
struct Item { vec4 a; vec4 b; };
layout(std430, binding = 56) buffer Items { Item items[]; };
void main() { items[gl_GlobalInvocationID.x].a = vec4(float(gl_GlobalInvocationID.x)); }
)");
    Com<ID3D11ComputeShader> cs;
    ASSERT_EQ(device->CreateComputeShader(code.data(), code.size(), nullptr, &cs), S_OK);
    context->CSSetShader(cs, nullptr, 0);
    // Initial counts concern only append and counter buffers; this view has neither flag, so the
    // value has no effect.
    const UINT counts[] = {0};
    context->CSSetUnorderedAccessViews(0, 1, &view.p, counts);
    context->Dispatch(1, 1, 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Vireo::D3D11::ReadBuffer(buffer, bytes));
    const float* values = reinterpret_cast<const float*>(bytes.data());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(values[i * 8], float(i));
}

TEST_F(TextureFixture, TextureDrawnIntoReadsAsAnEmptySlot)
{
    // Direct3D drops an input that is also the bound output; GL would leave
    // the result undefined.
    Target target;
    MakeTarget(target, 1, 1);
    const float green[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(target.view, green);
    Com<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(target.texture, nullptr, &view), S_OK);
    Com<ID3D11SamplerState> sampler;
    sampler.p = MakeSampler(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP);
    Com<ID3D11PixelShader> ps;
    // Adds a constant to the sample, so an empty slot that reads as zero comes out as (0, 0, 1,
    // 1). Getting that colour also shows that the draw itself was not dropped.
    ps.p = MakePs(R"(#version 450
layout(binding = 16) uniform sampler2D t0;
layout(location = 0) out vec4 o;
void main() { o = texture(t0, vec2(0.5)) + vec4(0.0, 0.0, 1.0, 1.0); }
)",
                  {{16, 0, 0, false}});
    Bind(target, 1, 1);
    DrawFullScreen({0, 0, 0, 0});
    context->PSSetShader(ps, nullptr, 0);
    // The view is bound while its texture is already the render target, which creates the conflict
    // the test is about. The output must win, and the input must be treated as unbound.
    context->PSSetShaderResources(0, 1, &view.p);
    context->PSSetSamplers(0, 1, &sampler.p);
    context->Draw(3, 0);
    EXPECT_EQ(At(Pixels(target.texture), 1, 0, 0), Rgba(0, 0, 255, 255));
}

// A depth texture copied into another of its size holds the same depth bit for
// bit; a copy between textures of different sizes or formats leaves the target.
TEST_F(TextureFixture, CopyResourceMovesDepthTexelForTexelOnlyBetweenMatchingTextures)
{
    // Takes the Com objects by reference and returns nothing, as the ASSERT macros demand. Depth
    // and shader-read flags are both set so that the texture can be drawn into as well as read.
    auto makeDepth = [&](UINT size, Com<ID3D11Texture2D>& texture, Com<ID3D11DepthStencilView>& view) {
        D3D11_TEXTURE2D_DESC desc;
        desc.Width = desc.Height = size;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_R32_TYPELESS;
        desc.SampleDesc = {1, 0};
        desc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
        ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
        D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc{DXGI_FORMAT_D32_FLOAT, D3D11_DSV_DIMENSION_TEXTURE2D, 0, {0}};
        ASSERT_EQ(device->CreateDepthStencilView(texture, &dsvDesc, &view), S_OK);
    };
    Com<ID3D11Texture2D> source, target, smaller;
    Com<ID3D11DepthStencilView> sourceView, targetView, smallerView;
    makeDepth(4, source, sourceView);
    makeDepth(4, target, targetView);
    makeDepth(2, smaller, smallerView);
    // Half the source at depth 0.25 (drawn), the rest cleared to 0.7.
    context->ClearDepthStencilView(sourceView, D3D11_CLEAR_DEPTH, 0.7f, 0);
    // A value found nowhere in the source, so a copy that does nothing cannot pass the comparison.
    context->ClearDepthStencilView(targetView, D3D11_CLEAR_DEPTH, 1.0f, 0);
    context->ClearDepthStencilView(smallerView, D3D11_CLEAR_DEPTH, 1.0f, 0);
    D3D11_DEPTH_STENCIL_DESC state{};
    state.DepthEnable = TRUE;
    state.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    state.DepthFunc = D3D11_COMPARISON_LESS;
    Com<ID3D11DepthStencilState> write;
    ASSERT_EQ(device->CreateDepthStencilState(&state, &write), S_OK);
    // No colour target is bound, so the draw below affects depth alone.
    context->OMSetRenderTargets(0, nullptr, sourceView);
    context->OMSetDepthStencilState(write, 0);
    // Two of the four columns are covered. The layer at 0.25 passes LESS against 0.7 there, and
    // columns 2 and 3 keep the cleared value.
    SetViewport(0, 0, 2, 4);
    DrawFullScreen({0, 0, 0, 0}, 0.25f);
    // Unbinds the source, so it is no longer an output when it is copied and read back.
    context->OMSetRenderTargets(0, nullptr, nullptr);

    context->CopyResource(target, source);
    std::vector<float> from, to;
    ASSERT_TRUE(Vireo::D3D11::ReadPixels(source, from));
    ASSERT_TRUE(Vireo::D3D11::ReadPixels(target, to));
    ASSERT_EQ(from.size(), 16u);
    EXPECT_FLOAT_EQ(from[0], 0.25f);
    // Elements 0 and 3 are the two ends of the first row, one drawn and one only cleared. They
    // show that the source holds two different depths, so the copy has a pattern to preserve.
    EXPECT_FLOAT_EQ(from[3], 0.7f);
    // Compares raw bytes, since a copy must not convert or round the depths.
    EXPECT_EQ(std::memcmp(from.data(), to.data(), from.size() * sizeof(float)), 0);

    context->CopyResource(smaller, source);
    std::vector<float> untouched;
    ASSERT_TRUE(Vireo::D3D11::ReadPixels(smaller, untouched));
    // A 4 by 4 source does not fit the 2 by 2 target, so all four of its texels must still hold
    // the cleared 1.0.
    EXPECT_EQ(untouched, std::vector<float>(4, 1.0f));
    Com<ID3D11Texture2D> colour;
    // Same size and same four bytes per texel, but another format. Only a comparison of the
    // formats themselves can reject this copy.
    colour.p = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xff00ff00u));
    context->CopyResource(target, colour);
    ASSERT_TRUE(Vireo::D3D11::ReadPixels(target, to));
    // The target must still hold the depths of the first copy, so it is compared with the source
    // values read earlier.
    EXPECT_EQ(std::memcmp(from.data(), to.data(), from.size() * sizeof(float)), 0);
}
