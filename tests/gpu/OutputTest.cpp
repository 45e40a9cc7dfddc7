// Clears, render targets, depth, blending, scissor and orientation, all
// checked on pixels read back from the GPU.

#include "GpuFixture.h"

#include <ostream>

#include <cmath>
#include <cstring>

using namespace GpuTest;

namespace
{
// Renders or clears small targets through a Direct3D 11 context, reads the texels back and
// compares them with values worked out by hand. For the table-driven groups, a case struct feeds a
// TEST_P through GetParam, and the fixture class adds that access to GpuFixture. The usual path is
// to create a target, clear it, set state, bind it, draw, and read it back with Pixels or Floats.
// Context state persists between calls, so a draw depends on whatever was set before it, and
// several tests rely on bindings left by an earlier draw.
struct ClearCase
{
    // Test names show the case name instead of its bytes.
    friend void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
    // Becomes the last part of the GoogleTest name, so it must be unique within its table and hold
    // only letters, digits or underscores.
    const char* name;
    DXGI_FORMAT format;
    std::array<float, 4> colour;
    std::array<float, 4> expected;
    // Largest allowed difference per channel. An 8-bit channel needs one step of 1/255, since 0.5
    // * 255 = 127.5 has no exact byte.
    float tolerance;
};

class ClearTest : public GpuFixture, public ::testing::WithParamInterface<ClearCase>
{
};
}

TEST_P(ClearTest, ReadsBackTheClearColour)
{
    const ClearCase& c = GetParam();
    Target target;
    MakeTarget(target, 4, 3, c.format);
    context->ClearRenderTargetView(target.view, c.colour.data());
    const auto values = Floats(target.texture);
    // Twelve pixels of four channels make 48 floats. The fatal check stops here if the readback
    // has another size, and i % 4 below then picks the channel: value 6 is blue of the second
    // pixel.
    ASSERT_EQ(values.size(), 4u * 3u * 4u);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], c.expected[i % 4], c.tolerance) << "component " << i;
}

// The saturating row shows the UNORM range: 2.0 is stored as 1 and -1.0 as 0. The float format has
// no such limits, so -3.5 and 100 must come back as given.
INSTANTIATE_TEST_SUITE_P(
    Formats, ClearTest,
    ::testing::Values(ClearCase{"Rgba8", DXGI_FORMAT_R8G8B8A8_UNORM, {0.2f, 0.4f, 0.6f, 1.0f}, {0.2f, 0.4f, 0.6f, 1.0f}, 1.0f / 255},
                      ClearCase{"Rgba8Saturates", DXGI_FORMAT_R8G8B8A8_UNORM, {2.0f, -1.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.5f, 0.0f}, 1.0f / 255},
                      ClearCase{"Rgba16FKeepsRange", DXGI_FORMAT_R16G16B16A16_FLOAT, {-3.5f, 0.25f, 100.0f, 1.0f}, {-3.5f, 0.25f, 100.0f, 1.0f}, 1e-3f}),
    [](const auto& info) { return std::string(info.param.name); });

// A Direct3D clear covers the whole view whatever the scissor or write mask, whereas an OpenGL
// clear obeys both. The test turns both against the clear and expects it to be complete all the
// same.
TEST_F(GpuFixture, ClearsOnlyTheGivenTargetIgnoringScissorAndMasks)
{
    Target a, b;
    MakeTarget(a, 8, 8);
    MakeTarget(b, 8, 8);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(b.view, black);

    D3D11_RASTERIZER_DESC scissored;
    scissored.ScissorEnable = TRUE;
    scissored.CullMode = D3D11_CULL_NONE;
    SetRasterizer(scissored);
    // Covers pixel (0, 0) alone. The check at (7, 7) lies outside it, so a clear limited by the
    // scissor would leave that corner without red.
    const D3D11_RECT rect{0, 0, 1, 1};
    context->RSSetScissorRects(1, &rect);
    D3D11_BLEND_DESC noWrites;
    // A zero mask blocks all colour writes from draws; a clear that obeyed it would change
    // nothing.
    noWrites.RenderTarget[0].RenderTargetWriteMask = 0;
    Com<ID3D11BlendState> bs;
    ASSERT_EQ(device->CreateBlendState(&noWrites, &bs), S_OK);
    context->OMSetBlendState(bs, nullptr, 0xffffffff);

    const float red[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(a.view, red);
    const auto pixels = Pixels(a.texture);
    EXPECT_EQ(At(pixels, 8, 7, 7), Rgba(255, 0, 0, 255));
    // Target b was cleared black earlier and must stay so, which shows that the clear followed its
    // view argument and not some other target.
    EXPECT_EQ(At(Pixels(b.texture), 8, 0, 0), Rgba(0, 0, 0, 255));
}

TEST_F(GpuFixture, ThreeRenderTargetsReceiveTheirOwnOutputs)
{
    Target targets[3];
    for (Target& t : targets)
        MakeTarget(t, 4, 4);
    Com<ID3D11VertexShader> vs;
    vs.p = MakeVs(k_FullScreenVs);
    Com<ID3D11PixelShader> ps;
    // Each output location carries its own primary colour, so a swapped or repeated attachment
    // shows up as the wrong colour in one of the three checks.
    ps.p = MakePs(R"(#version 450
layout(location = 0) out vec4 o0;
layout(location = 1) out vec4 o1;
layout(location = 2) out vec4 o2;
void main() { o0 = vec4(1, 0, 0, 1); o1 = vec4(0, 1, 0, 1); o2 = vec4(0, 0, 1, 1); }
)");
    Com<ID3D11Buffer> params;
    params.p = MakeConstantBuffer(16);
    ID3D11RenderTargetView* views[] = {targets[0].view, targets[1].view, targets[2].view};
    // The array position is the link to the shader: views[1] receives what is written to location
    // 1, here green.
    context->OMSetRenderTargets(3, views, nullptr);
    SetViewport(0, 0, 4, 4);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    ID3D11Buffer* buffers[] = {params};
    context->VSSetConstantBuffers(0, 1, buffers);
    context->PSSetShader(ps, nullptr, 0);
    context->Draw(3, 0);

    EXPECT_EQ(At(Pixels(targets[0].texture), 4, 2, 2), Rgba(255, 0, 0, 255));
    EXPECT_EQ(At(Pixels(targets[1].texture), 4, 2, 2), Rgba(0, 255, 0, 255));
    EXPECT_EQ(At(Pixels(targets[2].texture), 4, 2, 2), Rgba(0, 0, 255, 255));

    // Unbinding with an all-null array leaves nothing to draw into.
    ID3D11RenderTargetView* none[3] = {};
    context->OMSetRenderTargets(3, none, nullptr);
    const float white[4] = {1, 1, 1, 1};
    // A clear names its view directly and so works with nothing bound. White makes a stray black
    // draw visible in the final check.
    context->ClearRenderTargetView(targets[0].view, white);
    DrawFullScreen({0, 0, 0, 1});
    EXPECT_EQ(At(Pixels(targets[0].texture), 4, 2, 2), Rgba(255, 255, 255, 255));
}

namespace
{
struct DepthCase
{
    // Test names show the case name instead of its bytes.
    friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    D3D11_COMPARISON_FUNC func;
    float depth; // drawn against a depth cleared to 0.5
    bool passes;
};

// Owns the depth texture and its view for both the table-driven and the plain tests. GetParam is
// valid only inside a TEST_P, so the TEST_F tests on this class must not call it.
class DepthCompareTest : public GpuFixture, public ::testing::WithParamInterface<DepthCase>
{
protected:
    // Fills the two members instead of returning them, because the ASSERT macros need a function
    // returning void.
    void MakeDepth(UINT width, UINT height)
    {
        D3D11_TEXTURE2D_DESC desc;
        desc.Width = width;
        desc.Height = height;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        // A typeless format lets one texture be seen as D32_FLOAT by the depth view and as
        // R32_FLOAT when read in a shader. The two bind flags below permit these two uses.
        desc.Format = DXGI_FORMAT_R32_TYPELESS;
        desc.SampleDesc = {1, 0};
        desc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
        ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &depthTexture), S_OK);
        D3D11_DEPTH_STENCIL_VIEW_DESC dsv{DXGI_FORMAT_D32_FLOAT, D3D11_DSV_DIMENSION_TEXTURE2D, 0, {0}};
        ASSERT_EQ(device->CreateDepthStencilView(depthTexture, &dsv, &depthView), S_OK);
    }
    Com<ID3D11Texture2D> depthTexture;
    Com<ID3D11DepthStencilView> depthView;
};
}

// Draws one white layer at the case's depth over a depth of 0.5, then checks both results of the
// test. With LESS, 0.25 < 0.5 gives red 255 and a stored 0.25; 0.75 fails, leaving 0 and 0.5.
TEST_P(DepthCompareTest, ComparesAgainstTheClearedDepth)
{
    const DepthCase& c = GetParam();
    Target target;
    MakeTarget(target, 4, 4);
    MakeDepth(4, 4);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    // D32_FLOAT has no stencil part, so only the depth is affected, but the combined flags must
    // still clear it to 0.5.
    context->ClearDepthStencilView(depthView, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.5f, 0);

    D3D11_DEPTH_STENCIL_DESC desc;
    desc.DepthFunc = c.func;
    // Writing has to be on, or a passing draw would leave 0.5 behind and the last check could not
    // tell it from a failed one.
    desc.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    Com<ID3D11DepthStencilState> state;
    ASSERT_EQ(device->CreateDepthStencilState(&desc, &state), S_OK);
    context->OMSetDepthStencilState(state, 1);
    Bind(target, 4, 4, depthView);
    DrawFullScreen({1, 1, 1, 1}, c.depth);

    EXPECT_EQ(At(Pixels(target.texture), 4, 1, 1)[0], c.passes ? 255 : 0);
    // Element 5 is row 1, column 1 of the four-wide texture (1 * 4 + 1), the same pixel whose
    // colour is checked above.
    EXPECT_FLOAT_EQ(Floats(depthTexture)[5], c.passes ? c.depth : 0.5f);
}

// The incoming depth stands on the left of the comparison and the stored 0.5 on the right, so
// GREATER with 0.75 passes because 0.75 > 0.5. Depths of exactly 0.5 separate the strict functions
// from those that accept equality.
INSTANTIATE_TEST_SUITE_P(
    Functions, DepthCompareTest,
    ::testing::Values(DepthCase{"LessNearer", D3D11_COMPARISON_LESS, 0.25f, true},
                      DepthCase{"LessFarther", D3D11_COMPARISON_LESS, 0.75f, false},
                      DepthCase{"LessEqualOnEqual", D3D11_COMPARISON_LESS, 0.5f, false},
                      DepthCase{"Equal", D3D11_COMPARISON_EQUAL, 0.5f, true},
                      DepthCase{"EqualOff", D3D11_COMPARISON_EQUAL, 0.25f, false},
                      DepthCase{"LessEqual", D3D11_COMPARISON_LESS_EQUAL, 0.5f, true},
                      DepthCase{"Greater", D3D11_COMPARISON_GREATER, 0.75f, true},
                      DepthCase{"GreaterNearer", D3D11_COMPARISON_GREATER, 0.25f, false},
                      DepthCase{"GreaterEqual", D3D11_COMPARISON_GREATER_EQUAL, 0.5f, true},
                      DepthCase{"Always", D3D11_COMPARISON_ALWAYS, 0.9f, true},
                      DepthCase{"Never", D3D11_COMPARISON_NEVER, 0.1f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DepthCompareTest, ReadOnlyStateKeepsDepthAndNoTargetDepthAlwaysPasses)
{
    Target target;
    MakeTarget(target, 4, 4);
    MakeDepth(4, 4);
    context->ClearDepthStencilView(depthView, D3D11_CLEAR_DEPTH, 0.5f, 0);
    D3D11_DEPTH_STENCIL_DESC readOnly;
    readOnly.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    Com<ID3D11DepthStencilState> state;
    ASSERT_EQ(device->CreateDepthStencilState(&readOnly, &state), S_OK);
    context->OMSetDepthStencilState(state, 1);
    Bind(target, 4, 4, depthView);
    // The layer at 0.25 is in front of 0.5 and must appear in red, yet the stored value must stay
    // 0.5: testing and writing are controlled separately.
    DrawFullScreen({1, 0, 0, 1}, 0.25f);
    EXPECT_EQ(At(Pixels(target.texture), 4, 0, 0), Rgba(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(Floats(depthTexture)[0], 0.5f);

    // Without a depth view the equal test still draws, as lights rely on.
    D3D11_DEPTH_STENCIL_DESC equal;
    equal.DepthFunc = D3D11_COMPARISON_EQUAL;
    equal.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    Com<ID3D11DepthStencilState> equalState;
    ASSERT_EQ(device->CreateDepthStencilState(&equal, &equalState), S_OK);
    context->OMSetDepthStencilState(equalState, 1);
    Bind(target, 4, 4, nullptr);
    // No stored value exists to equal 0.9. Green replacing the earlier red shows that a missing
    // depth view makes the test pass instead of dropping the draw.
    DrawFullScreen({0, 1, 0, 1}, 0.9f);
    EXPECT_EQ(At(Pixels(target.texture), 4, 0, 0), Rgba(0, 255, 0, 255));
}

// Covers a depth-only pass. The first full draw is there for the bindings it leaves; the second,
// issued by hand without a pixel shader, is the one being checked.
TEST_F(DepthCompareTest, NullPixelShaderWritesDepthButNoColour)
{
    Target target;
    MakeTarget(target, 4, 4);
    MakeDepth(4, 4);
    const float blue[4] = {0, 0, 1, 1};
    context->ClearRenderTargetView(target.view, blue);
    context->ClearDepthStencilView(depthView, D3D11_CLEAR_DEPTH, 1.0f, 0);
    Bind(target, 4, 4, depthView);
    DrawFullScreen({1, 1, 1, 1}, 0.3f); // compiles the shaders and binds buffers
    // Both clears must be repeated, since the setup draw left white in the colour target and 0.3
    // in the depth. Otherwise the depth check could succeed on the old value.
    context->ClearRenderTargetView(target.view, blue);
    context->ClearDepthStencilView(depthView, D3D11_CLEAR_DEPTH, 1.0f, 0);
    context->PSSetShader(nullptr, nullptr, 0);
    context->Draw(3, 0);
    EXPECT_EQ(At(Pixels(target.texture), 4, 2, 2), Rgba(0, 0, 255, 255));
    // Element 10 is row 2, column 2 (2 * 4 + 2), matching the colour check. Blue stays there while
    // the depth drops from 1.0 to 0.3.
    EXPECT_FLOAT_EQ(Floats(depthTexture)[10], 0.3f);
}

namespace
{
struct BlendCase
{
    // Test names show the case name instead of its bytes.
    friend void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    D3D11_BLEND src;
    D3D11_BLEND dst;
    std::array<int, 4> expected; // source (1, 0.5, 0, 0.25) over (0, 0, 1, 1)
};

// Adds only parameter access; the target, blend state and draw are made anew in the test for each
// mode.
class BlendTest : public GpuFixture, public ::testing::WithParamInterface<BlendCase>
{
};
}

TEST_P(BlendTest, CombinesSourceAndDestination)
{
    const BlendCase& c = GetParam();
    Target target;
    MakeTarget(target, 2, 2);
    const float dst[4] = {0, 0, 1, 1};
    context->ClearRenderTargetView(target.view, dst);
    D3D11_BLEND_DESC desc;
    // The case's factors apply to colour alone. Alpha is always added with ONE and ONE, so 0.25 +
    // 1 saturates and the expected alpha is 255 in the whole table.
    desc.RenderTarget[0] = {TRUE, c.src, c.dst, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE,
                            D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    Com<ID3D11BlendState> state;
    ASSERT_EQ(device->CreateBlendState(&desc, &state), S_OK);
    // No case uses a BLEND_FACTOR mode, so these zeros do not affect the result. The sample mask
    // with all bits set keeps every sample enabled.
    const float factor[4] = {0, 0, 0, 0};
    context->OMSetBlendState(state, factor, 0xffffffff);
    Bind(target, 2, 2);
    DrawFullScreen({1.0f, 0.5f, 0.0f, 0.25f});
    const auto got = At(Pixels(target.texture), 2, 1, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], c.expected[i], 1) << i;
}

// For Alpha, red is 1 * 0.25 = 0.25 or 64, green 0.5 * 0.25 = 0.125 or 32, and blue 1 * (1 - 0.25)
// = 0.75 or 191. Additive keeps the full blue of the target, and Opaque drops it.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendTest,
    ::testing::Values(BlendCase{"Alpha", D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, {64, 32, 191, 255}},
                      BlendCase{"Additive", D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, {64, 32, 255, 255}},
                      BlendCase{"Opaque", D3D11_BLEND_ONE, D3D11_BLEND_ZERO, {255, 128, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpuFixture, ScissorRectangleLimitsTheDraw)
{
    Target target;
    MakeTarget(target, 8, 8);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    D3D11_RASTERIZER_DESC desc;
    desc.CullMode = D3D11_CULL_NONE;
    desc.FrontCounterClockwise = TRUE;
    desc.ScissorEnable = TRUE;
    // Scissor state is set before the target is bound, so the test also needs Bind and the draw to
    // leave it in place.
    SetRasterizer(desc);
    const D3D11_RECT rect{2, 1, 5, 3}; // columns 2-4, rows 1-2 from the top
    context->RSSetScissorRects(1, &rect);
    Bind(target, 8, 8);
    DrawFullScreen({1, 1, 1, 1});
    const auto pixels = Pixels(target.texture);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x)
        {
            // Right and bottom are exclusive, giving 3 * 2 = 6 white pixels. Rows 1 and 2 would
            // become 5 and 6 if the rectangle were measured from the bottom, so a flipped scissor
            // fails.
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(At(pixels, 8, x, y)[0], inside ? 255 : 0) << x << "," << y;
        }
}

// Two draws with different colours go to the two halves of one target before anything is read
// back. If the second colour replaced the first one's data too early, pixel (1, 1) would turn
// green.
TEST_F(GpuFixture, TwoDiscardMapsBetweenTwoDrawsGiveBothResults)
{
    Target target;
    MakeTarget(target, 8, 2);
    context->OMSetRenderTargets(1, &target.view.p, nullptr);
    SetViewport(0, 0, 4, 2);
    DrawFullScreen({1, 0, 0, 1});
    SetViewport(4, 0, 4, 2);
    DrawFullScreen({0, 1, 0, 1});
    const auto pixels = Pixels(target.texture);
    EXPECT_EQ(At(pixels, 8, 1, 1), Rgba(255, 0, 0, 255));
    EXPECT_EQ(At(pixels, 8, 6, 1), Rgba(0, 255, 0, 255));
}

// Both stages use buffer slot 0 in the API, but the GLSL places the vertex one at binding 0 and
// the pixel one at binding 16, so neither may overwrite the other.
TEST_F(GpuFixture, VertexAndPixelConstantBufferZeroAreSeparate)
{
    Target target;
    MakeTarget(target, 2, 2);
    Bind(target, 2, 2);
    Com<ID3D11VertexShader> vs;
    vs.p = MakeVs(R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec4 v_colour;
layout(std140, binding = 0) uniform VsBuffer { vec4 vsColour; };
void main()
{
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    v_colour = vsColour;
    gl_Position = vec4(p * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}
)");
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs(R"(#version 450
layout(location = 0) in vec4 v_colour;
layout(std140, binding = 16) uniform PsBuffer { vec4 psColour; };
layout(location = 0) out vec4 o;
void main() { o = v_colour + psColour; }
)");
    Com<ID3D11Buffer> vsBuffer, psBuffer;
    vsBuffer.p = MakeConstantBuffer(16);
    psBuffer.p = MakeConstantBuffer(16);
    // The sum is (1, 0, 1, 1), which needs both buffers. Red read twice would give no blue, and
    // blue read twice would give no red.
    const float red[4] = {1, 0, 0, 0}, blue[4] = {0, 0, 1, 1};
    Write(vsBuffer, red, sizeof red);
    Write(psBuffer, blue, sizeof blue);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->VSSetConstantBuffers(0, 1, &vsBuffer.p);
    context->PSSetConstantBuffers(0, 1, &psBuffer.p);
    context->Draw(3, 0);
    EXPECT_EQ(At(Pixels(target.texture), 2, 0, 0), Rgba(255, 0, 255, 255));
}

TEST_F(GpuFixture, TriangleAtTheTopLeftOfClipSpaceLandsInTheFirstRows)
{
    Target target;
    MakeTarget(target, 8, 8);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    SetNoCulling();
    Bind(target, 8, 8);
    Com<ID3D11VertexShader> vs;
    // The corners span the upper left quarter of clip space and the triangle fills half of it. On
    // eight pixels it covers centres with x + y below 4, so (1, 1) at 1.5 + 1.5 = 3 is inside.
    vs.p = MakeVs(R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    const vec2 corners[3] = vec2[](vec2(-1.0, 1.0), vec2(0.0, 1.0), vec2(-1.0, 0.0));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)");
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs(k_WhitePs);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->Draw(3, 0);
    const auto pixels = Pixels(target.texture);
    EXPECT_EQ(At(pixels, 8, 0, 0)[0], 255);
    EXPECT_EQ(At(pixels, 8, 1, 1)[0], 255);
    EXPECT_EQ(At(pixels, 8, 7, 7)[0], 0);
    // The three dark corners tell the possible mistakes apart: a vertical flip would light (0, 7),
    // a horizontal one (7, 0), and both together (7, 7).
    EXPECT_EQ(At(pixels, 8, 0, 7)[0], 0);
    EXPECT_EQ(At(pixels, 8, 7, 0)[0], 0);
}

namespace
{
struct CullCase
{
    // Test names show the case name instead of its bytes.
    friend void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    D3D11_CULL_MODE cull;
    BOOL frontCounterClockwise;
    bool clockwiseOnScreen;
    bool drawn;
};

class CullTest : public GpuFixture, public ::testing::WithParamInterface<CullCase>
{
};
}

// Winding is defined as seen on screen with y down. A backend that flips the image also reverses
// the apparent winding, so orientation and culling have to agree for this table to hold.
TEST_P(CullTest, WindingIsJudgedOnScreen)
{
    const CullCase& c = GetParam();
    Target target;
    MakeTarget(target, 4, 4);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    D3D11_RASTERIZER_DESC desc;
    desc.CullMode = c.cull;
    desc.FrontCounterClockwise = c.frontCounterClockwise;
    SetRasterizer(desc);
    Bind(target, 4, 4);
    // Screen top-left, top-right, bottom-left is clockwise with y down.
    Com<ID3D11VertexShader> vs;
    // Both shaders use the same three corners and cover the whole target; only the order of the
    // last two differs. Pixel (1, 1) therefore depends on culling alone.
    vs.p = MakeVs(c.clockwiseOnScreen ? R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    const vec2 p[3] = vec2[](vec2(-1.0, 1.0), vec2(3.0, 1.0), vec2(-1.0, -3.0));
    gl_Position = vec4(p[gl_VertexID], 0.0, 1.0);
}
)"
                                      : R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    const vec2 p[3] = vec2[](vec2(-1.0, 1.0), vec2(-1.0, -3.0), vec2(3.0, 1.0));
    gl_Position = vec4(p[gl_VertexID], 0.0, 1.0);
}
)");
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs(k_WhitePs);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->Draw(3, 0);
    EXPECT_EQ(At(Pixels(target.texture), 4, 1, 1)[0], c.drawn ? 255 : 0);
}

// With FrontCounterClockwise TRUE a counter-clockwise triangle is front facing, so culling BACK
// keeps it and culling FRONT drops it. FALSE reverses the roles, and NONE keeps both windings.
INSTANTIATE_TEST_SUITE_P(
    Windings, CullTest,
    ::testing::Values(CullCase{"BackCcwFrontKeepsCcw", D3D11_CULL_BACK, TRUE, false, true},
                      CullCase{"BackCcwFrontDropsCw", D3D11_CULL_BACK, TRUE, true, false},
                      CullCase{"FrontCcwFrontDropsCcw", D3D11_CULL_FRONT, TRUE, false, false},
                      CullCase{"FrontCcwFrontKeepsCw", D3D11_CULL_FRONT, TRUE, true, true},
                      CullCase{"BackCwFrontKeepsCw", D3D11_CULL_BACK, FALSE, true, true},
                      CullCase{"BackCwFrontDropsCcw", D3D11_CULL_BACK, FALSE, false, false},
                      CullCase{"NoneKeepsCw", D3D11_CULL_NONE, TRUE, true, true},
                      CullCase{"NoneKeepsCcw", D3D11_CULL_NONE, FALSE, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpuFixture, LineListDrawsAlongARow)
{
    Target target;
    MakeTarget(target, 8, 8);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    Bind(target, 8, 8);
    // A line through the centres of row 2 (NDC y = 1 - 2 * 2.5 / 8).
    Com<ID3D11VertexShader> vs;
    vs.p = MakeVs(R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(gl_VertexID == 0 ? -1.0 : 1.0, 0.375, 0.0, 1.0); }
)");
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs(k_WhitePs);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->Draw(2, 0);
    const auto pixels = Pixels(target.texture);
    for (UINT x = 0; x < 8; ++x)
    {
        EXPECT_EQ(At(pixels, 8, x, 2)[0], 255) << x;
        // Row 5 mirrors row 2 in eight rows (7 - 2), so it would be lit if the image were upside
        // down.
        EXPECT_EQ(At(pixels, 8, x, 5)[0], 0) << x;
    }
}

TEST_F(GpuFixture, IndexedDrawWithoutInputLayoutBuildsVerticesFromTheirIndex)
{
    // Particles: no vertex buffer or layout, only an index buffer; the
    // vertex shader makes quad corners from the vertex index.
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    D3D11_BUFFER_DESC desc{sizeof indices, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{indices, 0, 0};
    Com<ID3D11Buffer> ib;
    ASSERT_EQ(device->CreateBuffer(&desc, &init, &ib), S_OK);
    Com<ID3D11VertexShader> vs;
    vs.p = MakeVs(R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)");
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs(k_WhitePs);
    Target target;
    MakeTarget(target, 4, 4);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    Bind(target, 4, 4);
    // Both triangles run counter-clockwise on screen, which is the back side under Direct3D's
    // default rasterizer state, so culling must be off for them to appear.
    SetNoCulling();
    context->IASetInputLayout(nullptr);
    context->IASetVertexBuffers(0, 0, nullptr, nullptr, nullptr);
    context->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->DrawIndexed(6, 0, 0);
    const auto pixels = Pixels(target.texture);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(At(pixels, 4, x, y)[0], 255) << x << "," << y;
    // Without an index buffer an indexed draw draws nothing.
    context->ClearRenderTargetView(target.view, black);
    // The shaders, topology and target stay bound, so the missing index buffer is the only reason
    // for the pixel to stay black.
    context->IASetIndexBuffer(nullptr, DXGI_FORMAT_R32_UINT, 0);
    context->DrawIndexed(6, 0, 0);
    EXPECT_EQ(At(Pixels(target.texture), 4, 1, 1)[0], 0);
}

TEST_F(GpuFixture, PointListDrawsOnePixelAndUndefinedTopologyDrawsNothing)
{
    Target target;
    MakeTarget(target, 4, 4);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    Bind(target, 4, 4);
    // The centre of pixel (1, 2) counted from the top-left.
    Com<ID3D11VertexShader> vs;
    // On four pixels, x is (-0.25 + 1) / 2 * 4 = 1.5 and y from the top is (1 + 0.25) / 2 * 4 =
    // 2.5. A flipped image would put the point in row 1.
    vs.p = MakeVs("#version 450\nout gl_PerVertex { vec4 gl_Position; };\n"
                  "void main() { gl_Position = vec4(-0.25, -0.25, 0.0, 1.0); }\n");
    Com<ID3D11PixelShader> ps;
    ps.p = MakePs(k_WhitePs);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    // Depends on nothing having chosen a topology so far, so no call that sets one may be placed
    // above this draw.
    context->Draw(1, 0); // no topology yet
    EXPECT_EQ(At(Pixels(target.texture), 4, 1, 2)[0], 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    context->Draw(1, 0);
    const auto pixels = Pixels(target.texture);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(At(pixels, 4, x, y)[0], x == 1 && y == 2 ? 255 : 0) << x << "," << y;
}
