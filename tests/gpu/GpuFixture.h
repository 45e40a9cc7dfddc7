/*
 * Creates a fresh Direct3D 11 device and context for a test and wraps the create, bind, draw and
 * read-back steps around them. GLSL text goes through Glsl into bytecode, which the device accepts
 * like compiled shader code. A usual test calls MakeTarget, Bind and DrawFullScreen, then reads
 * texels with Pixels and At. Bind has to come before the draw, because the draw helper sets
 * neither target nor viewport. Context state carries over from one call to the next, so a helper's
 * bindings last until something replaces them.
 */
#pragma once

// A headless device plus the small helpers every GPU test needs: targets to
// draw into, shaders from GLSL text, buffers and read-back.

#include "D3D11/D3D11.h"
#include "D3D11/TestHooks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace GpuTest
{
using Vireo::ShaderContainer::Decoded;
using Vireo::ShaderContainer::InputElement;
using Vireo::ShaderContainer::SamplerBinding;
using Vireo::ShaderContainer::Stage;

// An owning interface pointer for tests.
template <class T>
struct Com
{
    // Public so that a test can adopt a reference it already owns, as in `x.p = MakeVs(...)`. Such
    // an assignment neither adds a reference nor releases the old one, so the pointer must be null
    // beforehand.
    T* p = nullptr;
    Com() = default;
    // A copy would hold the same pointer without its own reference, and the two destructors would
    // release it twice.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { Reset(); }
    void Reset()
    {
        if (p)
            p->Release();
        // Nulling makes a second Reset, or the destructor after a Reset, do nothing.
        p = nullptr;
    }
    // Hands the raw slot to a Create call. Nothing held is released first, so call Reset before
    // reusing a filled pointer as an output.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    // Lends the pointer without adding a reference; the result is good only while an owner
    // remains.
    operator T*() const { return p; }
};

// Full-screen triangle from the vertex id, uv (0,0) at the top-left; depth
// from vertex cbuffer b0.x when `depthFromBuffer`.
inline const char* k_FullScreenVs = R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 v_uv;
layout(std140, binding = 0) uniform Params { vec4 params; };
void main()
{
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    v_uv = p;
    gl_Position = vec4(p * vec2(2.0, -2.0) + vec2(-1.0, 1.0), params.x, 1.0);
}
)";

// Writes white.
inline const char* k_WhitePs = "#version 450\nlayout(location = 0) out vec4 o;\nvoid main() { o = vec4(1); }\n";

// Colour from pixel cbuffer b0.
inline const char* k_ConstantPs = R"(#version 450
layout(std140, binding = 16) uniform Colour { vec4 colour; };
layout(location = 0) out vec4 o_colour;
void main() { o_colour = colour; }
)";

// The RGBA8 texel (x, y) of read-back pixels `width` texels wide.
inline std::array<int, 4> At(const std::vector<uint8_t>& pixels, UINT width, UINT x, UINT y)
{
    // Rows are taken as tightly packed, four bytes per texel: with width 4, texel (2, 1) starts at
    // (1 * 4 + 2) * 4 = 24. There is no bounds check, so `width` must be the real width of the
    // texture that was read.
    const size_t i = (size_t(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

class GpuFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        // Level 11_0 is the only one offered, so creation fails instead of settling for a lower
        // level.
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                    &device, nullptr, &context),
                  S_OK);
    }

    // Fills in by hand the description that a decoded shader container would give, so samplers and
    // vertex inputs used by the GLSL must be listed by the caller.
    static std::vector<uint8_t> Glsl(Stage stage, const char* source, std::vector<SamplerBinding> samplers = {},
                                     std::vector<InputElement> inputs = {})
    {
        Decoded decoded;
        decoded.stage = stage;
        decoded.glsl = source;
        decoded.samplers = std::move(samplers);
        decoded.inputs = std::move(inputs);
        return Vireo::D3D11::MakeGlslBytecode(decoded);
    }

    // The caller owns the returned reference. EXPECT is used because the fatal ASSERT macros need
    // a function returning void; after a failure the test carries on with the returned pointer.
    ID3D11VertexShader* MakeVs(const char* source, std::vector<InputElement> inputs = {})
    {
        const auto code = Glsl(Stage::Vertex, source, {}, std::move(inputs));
        ID3D11VertexShader* shader = nullptr;
        EXPECT_EQ(device->CreateVertexShader(code.data(), code.size(), nullptr, &shader), S_OK);
        return shader;
    }

    ID3D11PixelShader* MakePs(const char* source, std::vector<SamplerBinding> samplers = {})
    {
        const auto code = Glsl(Stage::Pixel, source, std::move(samplers));
        ID3D11PixelShader* shader = nullptr;
        EXPECT_EQ(device->CreatePixelShader(code.data(), code.size(), nullptr, &shader), S_OK);
        return shader;
    }

    struct Target
    {
        Com<ID3D11Texture2D> texture;
        Com<ID3D11RenderTargetView> view;
    };

    // Pass an empty Target, since the & operator overwrites its pointers without releasing them.
    void MakeTarget(Target& target, UINT width, UINT height, DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM)
    {
        D3D11_TEXTURE2D_DESC desc;
        desc.Width = width;
        desc.Height = height;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = format;
        desc.SampleDesc = {1, 0};
        // The shader-resource flag lets a test also read the target as a shader input, as the
        // overlap tests do.
        desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
        ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &target.texture), S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(target.texture, nullptr, &target.view), S_OK);
    }

    // Binds the target with a viewport covering it.
    void Bind(Target& target, UINT width, UINT height, ID3D11DepthStencilView* depth = nullptr)
    {
        ID3D11RenderTargetView* views[] = {target.view};
        // A null `depth` is passed on as well, so calling Bind without one unbinds an earlier
        // depth view.
        context->OMSetRenderTargets(1, views, depth);
        SetViewport(0, 0, float(width), float(height));
    }

    void SetViewport(float x, float y, float width, float height)
    {
        // The 0 to 1 depth range leaves the depth from the vertex shader unscaled.
        const D3D11_VIEWPORT viewport{x, y, width, height, 0.0f, 1.0f};
        context->RSSetViewports(1, &viewport);
    }

    // Binds a rasterizer state made from `desc`; the context keeps it alive.
    void SetRasterizer(const D3D11_RASTERIZER_DESC& desc)
    {
        Com<ID3D11RasterizerState> state;
        ASSERT_EQ(device->CreateRasterizerState(&desc, &state), S_OK);
        context->RSSetState(state);
    }

    // Replaces the whole rasterizer state, not just the cull mode, so an earlier SetRasterizer no
    // longer applies.
    void SetNoCulling()
    {
        D3D11_RASTERIZER_DESC desc;
        desc.CullMode = D3D11_CULL_NONE;
        SetRasterizer(desc);
    }

    // Direct3D 11 wants `size` to be a multiple of 16. Dynamic usage with CPU write access is what
    // the discarding Map in Write requires. The caller owns the result.
    ID3D11Buffer* MakeConstantBuffer(UINT size)
    {
        D3D11_BUFFER_DESC desc;
        desc.ByteWidth = size;
        desc.Usage = D3D11_USAGE_DYNAMIC;
        desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        ID3D11Buffer* buffer = nullptr;
        EXPECT_EQ(device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
        return buffer;
    }

    void Write(ID3D11Buffer* buffer, const void* data, size_t size)
    {
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Discard drops the old contents of the whole buffer, so one call must supply everything
        // the shader will read; a partial update isn't possible this way. `size` must not exceed
        // the buffer's size.
        ASSERT_EQ(context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        std::memcpy(mapped.pData, data, size);
        context->Unmap(buffer, 0);
    }

    // Draws the full-screen triangle at `depth` with the constant-colour shader.
    void DrawFullScreen(const std::array<float, 4>& colour, float depth = 0.0f)
    {
        // Shaders and buffers are made on the first draw and reused, so tests that never call this
        // don't compile them.
        if (!m_FullScreenVs)
        {
            m_FullScreenVs.p = MakeVs(k_FullScreenVs);
            m_ConstantPs.p = MakePs(k_ConstantPs);
            m_VsParams.p = MakeConstantBuffer(16);
            m_PsColour.p = MakeConstantBuffer(16);
        }
        // Only x is read, as the position's z. With w at 1 the divide leaves it unchanged, so 0.25
        // here arrives as depth 0.25.
        const float params[4] = {depth, 0, 0, 0};
        Write(m_VsParams, params, sizeof params);
        Write(m_PsColour, colour.data(), sizeof(float) * 4);
        // The vertices come from the vertex id alone, so no layout is needed. A test that set its
        // own layout, topology, shaders or constant slot 0 must bind them again after this call.
        context->IASetInputLayout(nullptr);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(m_FullScreenVs, nullptr, 0);
        context->PSSetShader(m_ConstantPs, nullptr, 0);
        ID3D11Buffer* vs[] = {m_VsParams};
        ID3D11Buffer* ps[] = {m_PsColour};
        context->VSSetConstantBuffers(0, 1, vs);
        // Pixel slot 0 is what the GLSL in k_ConstantPs declares as binding 16, while vertex slot
        // 0 is binding 0; the two stages don't share a slot.
        context->PSSetConstantBuffers(0, 1, ps);
        context->Draw(3, 0);
    }

    static std::vector<uint8_t> Pixels(ID3D11Resource* texture)
    {
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(Vireo::D3D11::ReadPixels(texture, pixels));
        return pixels;
    }

    // Same read-back as Pixels; the element type of the vector picks the overload.
    static std::vector<float> Floats(ID3D11Resource* texture)
    {
        std::vector<float> values;
        EXPECT_TRUE(Vireo::D3D11::ReadPixels(texture, values));
        return values;
    }

    void TearDown() override
    {
        m_FullScreenVs.Reset();
        m_ConstantPs.Reset();
        m_VsParams.Reset();
        m_PsColour.Reset();
    }

    // Members are destroyed in reverse order, so the context goes before the device, and the
    // objects of a derived fixture go before both.
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> context;

private:
    Com<ID3D11VertexShader> m_FullScreenVs;
    Com<ID3D11PixelShader> m_ConstantPs;
    Com<ID3D11Buffer> m_VsParams;
    Com<ID3D11Buffer> m_PsColour;
};

// Gives an expected texel as a single macro argument; the commas of a bare braced list would split
// it inside EXPECT_EQ.
inline std::array<int, 4> Rgba(int r, int g, int b, int a)
{
    return {r, g, b, a};
}
}
