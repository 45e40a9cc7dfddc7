// Device creation, the swap chain, the display-mode list, validation of
// descriptions and the per-call counters.

#include "GpuFixture.h"

#include <ostream>

using namespace GpuTest;

namespace
{
// Exercises device and swap-chain creation, shader loading and resource validation through the
// public Direct3D 11 and DXGI calls, checking exact result codes and, after refusals, that output
// pointers stay null. The swap-chain tests get a windowless chain from a fixture, and this helper
// supplies the valid description that they use and the refusal tests spoil one field at a time.
// The texture and buffer rules are tables of named cases, each run as its own test on a device
// from GpuFixture. Display modes are set without naming an output or device, so the test that
// replaces them also resets them.
DXGI_SWAP_CHAIN_DESC SwapDesc(UINT width, UINT height)
{
    DXGI_SWAP_CHAIN_DESC desc;
    desc.BufferCount = 1;
    desc.BufferDesc.Width = width;
    desc.BufferDesc.Height = height;
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BufferDesc.RefreshRate = {0, 1};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // Without a window there is nothing to take a size from, so the width and height given here
    // decide the size of the back buffer.
    desc.OutputWindow = nullptr;
    desc.SampleDesc = {1, 0};
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    return desc;
}

// GoogleTest builds a new fixture object for each test, so a test may resize, release or switch
// its swap chain without affecting the next.
class SwapChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only one level is offered, so there is nothing to fall back to: the call gives 10.1 or
        // fails.
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_10_1;
        const DXGI_SWAP_CHAIN_DESC desc = SwapDesc(64, 32);
        // Starts at zero, so the comparison below passes only if the call wrote the level it
        // chose.
        D3D_FEATURE_LEVEL chosen{};
        ASSERT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, 7, &desc,
                                                &swap, &device, &chosen, &context),
                  S_OK);
        EXPECT_EQ(chosen, D3D_FEATURE_LEVEL_10_1);
        EXPECT_FALSE(Vireo::D3D11::HasWindow(device));
    }

    // Members are destroyed in reverse order of declaration: the context first, then the device,
    // then the swap chain.
    Com<IDXGISwapChain> swap;
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> context;
};

D3D11_TEXTURE2D_DESC SizeOf(ID3D11Texture2D* texture)
{
    D3D11_TEXTURE2D_DESC desc;
    texture->GetDesc(&desc);
    return desc;
}
}

TEST_F(SwapChainTest, BackBufferIsADrawableTextureThatPresentsHeadless)
{
    Com<ID3D11Texture2D> back;
    // GetBuffer hands out a counted reference, which back then owns. While it or a view of the
    // texture lives, the buffers can't be resized.
    ASSERT_EQ(swap->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(SizeOf(back).Width, 64u);
    EXPECT_EQ(SizeOf(back).Height, 32u);
    Com<ID3D11RenderTargetView> view;
    // A null description takes the format from the texture and views its first mip level.
    ASSERT_EQ(device->CreateRenderTargetView(back, nullptr, &view), S_OK);
    const float colour[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(view, colour);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Vireo::D3D11::ReadPixels(back, pixels));
    // The last pixel of a 64 x 32 image is (63, 31), so this also shows that the clear reached the
    // far corner. A channel of 1.0 is stored as 255 in the 8-bit format.
    EXPECT_EQ(At(pixels, 64, 63, 31), Rgba(0, 255, 0, 255));
    EXPECT_EQ(swap->Present(1, 0), S_OK);
    EXPECT_EQ(swap->Present(0, 0), S_OK);
    // Presents are made on the swap chain but counted on the context. Both count, whatever their
    // sync interval.
    EXPECT_EQ(Vireo::D3D11::GetCallCounters(context).presents, 2u);
    void* nothing = nullptr;
    // A back buffer is a texture, so asking for it as a buffer must fail and leave the output
    // null.
    EXPECT_EQ(swap->GetBuffer(0, __uuidof(ID3D11Buffer), &nothing), E_NOINTERFACE);
    EXPECT_EQ(nothing, nullptr);
}

TEST_F(SwapChainTest, ResizeBuffersWaitsForEveryReferenceToTheBackBuffer)
{
    Com<ID3D11Texture2D> back;
    ASSERT_EQ(swap->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back)), S_OK);
    Com<ID3D11RenderTargetView> view;
    ASSERT_EQ(device->CreateRenderTargetView(back, nullptr, &view), S_OK);
    // Drops only the direct reference, so that the view alone keeps the texture in use for the
    // first resize.
    back.Reset();
    DXGI_SWAP_CHAIN_DESC desc;
    // The current description supplies the buffer count, format and flags, so the resize changes
    // nothing but the size.
    swap->GetDesc(&desc);
    // The view still holds the buffer.
    EXPECT_EQ(swap->ResizeBuffers(desc.BufferCount, 100, 50, desc.BufferDesc.Format, desc.Flags),
              DXGI_ERROR_INVALID_CALL);
    view.Reset();
    // The same call as the refused one. Only the view's release lies between them, which pins the
    // refusal on that reference.
    ASSERT_EQ(swap->ResizeBuffers(desc.BufferCount, 100, 50, desc.BufferDesc.Format, desc.Flags), S_OK);
    ASSERT_EQ(swap->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(SizeOf(back).Width, 100u);
    EXPECT_EQ(SizeOf(back).Height, 50u);
    // The buffer fetched for the size check is a reference too and would make the next resize
    // fail.
    back.Reset();
    // Headless a zero size has no window to come from: the size stays.
    ASSERT_EQ(swap->ResizeBuffers(1, 0, 0, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    ASSERT_EQ(swap->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(SizeOf(back).Width, 100u);
}

TEST_F(SwapChainTest, FullScreenStateIsKeptWithoutAWindow)
{
    // Starts as TRUE so that a call that wrote nothing would be noticed.
    BOOL fullscreen = TRUE;
    swap->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(swap->SetFullscreenState(TRUE, nullptr), S_OK);
    swap->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_TRUE(fullscreen);
    // Returns to windowed mode before the fixture releases the chain, since DXGI doesn't allow a
    // full-screen swap chain to be released.
    EXPECT_EQ(swap->SetFullscreenState(FALSE, nullptr), S_OK);
}

TEST_F(SwapChainTest, ObjectsReleasedAfterTheDeviceStillWork)
{
    Com<ID3D11Texture2D> back;
    ASSERT_EQ(swap->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back)), S_OK);
    Com<ID3D11RenderTargetView> view;
    ASSERT_EQ(device->CreateRenderTargetView(back, nullptr, &view), S_OK);
    // Binding the view gives the context something to let go of when it is released below, while
    // the test keeps its own references to the view and texture.
    ID3D11RenderTargetView* views[] = {view};
    context->OMSetRenderTargets(1, views, nullptr);
    // The renderer's shut-down order: context, device and swap chain first.
    context.Reset();
    device.Reset();
    swap.Reset();
    std::vector<uint8_t> pixels;
    // The read takes only the texture, so it must reach whatever it needs through the texture
    // itself.
    EXPECT_TRUE(Vireo::D3D11::ReadPixels(back, pixels));
    Com<ID3D11Device> owner;
    // The test has given up its own device pointer, so a device returned here was kept alive by
    // the objects made from it.
    back->GetDevice(&owner);
    EXPECT_NE(owner.p, nullptr);
}

TEST(DisplayModes, ListIsReadInTwoCallsAndCanBeSetByTests)
{
    // Neither mode names a format; the list call has to fill in the one it is asked for. The
    // second rate is 144000 / 1001, about 143.86 Hz, a fraction that rounding to whole hertz would
    // lose.
    const std::vector<DXGI_MODE_DESC> modes = {[] {
                                                   DXGI_MODE_DESC m;
                                                   m.Width = 800, m.Height = 600, m.RefreshRate = {60, 1};
                                                   return m;
                                               }(),
                                               [] {
                                                   DXGI_MODE_DESC m;
                                                   m.Width = 800, m.Height = 600, m.RefreshRate = {144000, 1001};
                                                   return m;
                                               }()};
    Vireo::D3D11::SetDisplayModes(modes);
    Com<IDXGIFactory> factory;
    ASSERT_EQ(CreateDXGIFactory(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&factory)), S_OK);
    Com<IDXGIAdapter> adapter;
    ASSERT_EQ(factory->EnumAdapters(0, &adapter), S_OK);
    Com<IDXGIAdapter> none;
    // Index 1 being refused ends the usual enumeration loop after a single adapter.
    EXPECT_EQ(factory->EnumAdapters(1, &none), DXGI_ERROR_NOT_FOUND);
    Com<IDXGIOutput> output;
    ASSERT_EQ(adapter->EnumOutputs(0, &output), S_OK);
    DXGI_ADAPTER_DESC adapterDesc;
    EXPECT_EQ(adapter->GetDesc(&adapterDesc), S_OK);

    UINT count = 0;
    // With a null array the call only reports how many modes there are, which sizes the array for
    // the second call.
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &count, nullptr), S_OK);
    ASSERT_EQ(count, 2u);
    std::vector<DXGI_MODE_DESC> got(count);
    // Here count goes in as the room in the array and comes back as the number written.
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &count, got.data()),
              S_OK);
    EXPECT_EQ(got[1].RefreshRate.Numerator, 144000u);
    EXPECT_EQ(got[1].Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    // Room for one of two modes: the call must say that there are more rather than report success.
    UINT one = 1;
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &one, got.data()), DXGI_ERROR_MORE_DATA);

    // An empty list is a valid answer, not an error. count still holds 2 from before, so the 0
    // must be written by the call.
    Vireo::D3D11::SetDisplayModes({});
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr), S_OK);
    EXPECT_EQ(count, 0u);
    // Resetting differs from setting an empty list: it brings back a default that has at least one
    // mode. Tests that run later in the same process depend on it.
    Vireo::D3D11::ResetDisplayModes();
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr), S_OK);
    EXPECT_GT(count, 0u);
}

TEST(DeviceCreation, RefusesWhatItCannotMake)
{
    Com<ID3D11Device> device;
    // Given as the only choice, so the call can't settle for a lower level.
    const D3D_FEATURE_LEVEL tooHigh = D3D_FEATURE_LEVEL_11_1;
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &tooHigh, 1, 7, &device, nullptr,
                                nullptr),
              E_INVALIDARG);
    // No list of levels means the default ones, so the version argument, 6 instead of the 7 used
    // elsewhere, is the only thing wrong.
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, 6, &device, nullptr,
                                nullptr),
              E_INVALIDARG);
    Com<IDXGISwapChain> swap;
    DXGI_SWAP_CHAIN_DESC multisampled = SwapDesc(16, 16);
    // Everything else comes from the valid description, so the refusal is down to the four
    // samples.
    multisampled.SampleDesc.Count = 4;
    EXPECT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, 7,
                                            &multisampled, &swap, &device, nullptr, nullptr),
              E_INVALIDARG);
    // With neither a window nor a size there is no way to choose the back buffer's dimensions.
    const DXGI_SWAP_CHAIN_DESC sizeless = SwapDesc(0, 0);
    EXPECT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, 7, &sizeless,
                                            &swap, &device, nullptr, nullptr),
              E_INVALIDARG);
    // A failed combined call must not leave half of its results behind, such as a device without
    // its swap chain.
    EXPECT_EQ(swap.p, nullptr);
    EXPECT_EQ(device.p, nullptr);
}

TEST_F(GpuFixture, HullShadersNeedFeatureLevel11)
{
    // The same bytecode goes to both devices, so the feature level alone explains the different
    // results.
    const auto code = Glsl(Stage::Hull, "#version 450\nlayout(vertices = 3) out;\nvoid main() {}\n");
    Com<ID3D11HullShader> hull;
    EXPECT_EQ(device->CreateHullShader(code.data(), code.size(), nullptr, &hull), S_OK);

    Com<ID3D11Device> device10;
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_10_1;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, 7, &device10, nullptr,
                                nullptr),
              S_OK);
    Com<ID3D11HullShader> refused;
    EXPECT_EQ(device10->CreateHullShader(code.data(), code.size(), nullptr, &refused), E_INVALIDARG);
}

TEST_F(GpuFixture, ShadersAreRefusedForCorruptBytecodeOrTheWrongStage)
{
    // Valid pixel shader code, which the cases below misuse or damage. The last check confirms
    // that it is good as it stands.
    const auto pixel = Glsl(Stage::Pixel, k_ConstantPs);
    Com<ID3D11VertexShader> vs;
    EXPECT_EQ(device->CreateVertexShader(pixel.data(), pixel.size(), nullptr, &vs), E_INVALIDARG);
    EXPECT_EQ(vs.p, nullptr);
    auto truncated = pixel;
    // Cutting the end leaves the beginning intact, so a check of the first bytes alone would not
    // catch it.
    truncated.resize(truncated.size() - 3);
    Com<ID3D11PixelShader> ps;
    EXPECT_EQ(device->CreatePixelShader(truncated.data(), truncated.size(), nullptr, &ps), E_INVALIDARG);
    // The call to an undeclared function is reported when the shader is created, not when the
    // source is wrapped.
    const auto broken = Glsl(Stage::Pixel, "#version 450\nvoid main() { undefined(); }\n");
    EXPECT_EQ(device->CreatePixelShader(broken.data(), broken.size(), nullptr, &ps), E_INVALIDARG);
    const uint8_t garbage[16] = {1, 2, 3};
    EXPECT_EQ(device->CreatePixelShader(garbage, sizeof garbage, nullptr, &ps), E_INVALIDARG);
    EXPECT_EQ(ps.p, nullptr);
    // A null output asks for validation only: good code gives S_FALSE and no object. This also
    // shows that the vertex shader call failed over the stage, not the bytes.
    EXPECT_EQ(device->CreatePixelShader(pixel.data(), pixel.size(), nullptr, nullptr), S_FALSE);
}

namespace
{
struct TextureCase
{
    // Test names show the case name instead of its bytes.
    friend void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // A plain function pointer, which the table's lambdas convert to because they capture nothing.
    void (*edit)(D3D11_TEXTURE2D_DESC&);
    HRESULT expected;
};

// GpuFixture provides the device and the parameter interface provides the row, so a table row runs
// as a separate test on its own fixture.
class TextureValidationTest : public GpuFixture, public ::testing::WithParamInterface<TextureCase>
{
};
}

TEST_P(TextureValidationTest, ChecksTheDescription)
{
    D3D11_TEXTURE2D_DESC desc;
    desc.Width = 16;
    desc.Height = 16;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    // The edit comes after the defaults, so a row states only how it departs from a valid 16 x 16
    // texture.
    GetParam().edit(desc);
    Com<ID3D11Texture2D> texture;
    EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), GetParam().expected);
    // Success and a non-null texture must go together; a refusal that still handed out an object
    // would fail here.
    EXPECT_EQ(texture.p != nullptr, GetParam().expected == S_OK);
}

// A 16 x 16 texture has five mip levels (16, 8, 4, 2, 1), so 6 is one too many, while 0 asks for
// the full chain. Rows that change the usage also replace the default bind flags, because
// render-target binding would break a second rule. Arrays, multisampling and dynamic textures are
// legal in Direct3D 11 itself; refusing them is a limit of this implementation. The last argument
// names the tests, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, TextureValidationTest,
    ::testing::Values(
        TextureCase{"Plain", [](D3D11_TEXTURE2D_DESC&) {}, S_OK},
        TextureCase{"FullMipChain", [](D3D11_TEXTURE2D_DESC& d) { d.MipLevels = 0; }, S_OK},
        TextureCase{"DepthTypeless", [](D3D11_TEXTURE2D_DESC& d) { d.Format = DXGI_FORMAT_R32_TYPELESS, d.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE; }, S_OK},
        TextureCase{"ZeroWidth", [](D3D11_TEXTURE2D_DESC& d) { d.Width = 0; }, E_INVALIDARG},
        TextureCase{"TooManyMips", [](D3D11_TEXTURE2D_DESC& d) { d.MipLevels = 6; }, E_INVALIDARG},
        TextureCase{"Array", [](D3D11_TEXTURE2D_DESC& d) { d.ArraySize = 2; }, E_INVALIDARG},
        TextureCase{"Multisampled", [](D3D11_TEXTURE2D_DESC& d) { d.SampleDesc.Count = 4; }, E_INVALIDARG},
        TextureCase{"UnknownFormat", [](D3D11_TEXTURE2D_DESC& d) { d.Format = DXGI_FORMAT_UNKNOWN; }, E_INVALIDARG},
        TextureCase{"DynamicTexture", [](D3D11_TEXTURE2D_DESC& d) { d.Usage = D3D11_USAGE_DYNAMIC, d.BindFlags = D3D11_BIND_SHADER_RESOURCE, d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE; }, E_INVALIDARG},
        TextureCase{"ImmutableWithoutData", [](D3D11_TEXTURE2D_DESC& d) { d.Usage = D3D11_USAGE_IMMUTABLE, d.BindFlags = D3D11_BIND_SHADER_RESOURCE; }, E_INVALIDARG},
        TextureCase{"DepthAndRenderTarget", [](D3D11_TEXTURE2D_DESC& d) { d.Format = DXGI_FORMAT_R32_TYPELESS, d.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_RENDER_TARGET; }, E_INVALIDARG},
        TextureCase{"DepthFormatAsShaderInput", [](D3D11_TEXTURE2D_DESC& d) { d.Format = DXGI_FORMAT_D32_FLOAT, d.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE; }, E_INVALIDARG},
        TextureCase{"CompressedRenderTarget", [](D3D11_TEXTURE2D_DESC& d) { d.Format = DXGI_FORMAT_BC1_UNORM; }, E_INVALIDARG},
        TextureCase{"UnorderedAccessTexture", [](D3D11_TEXTURE2D_DESC& d) { d.BindFlags |= D3D11_BIND_UNORDERED_ACCESS; }, E_INVALIDARG}),
    [](const auto& info) { return std::string(info.param.name); });

namespace
{
// Unlike a texture case, this holds the whole description, since buffers have few fields and share
// no useful default.
struct BufferCase
{
    // Test names show the case name instead of its bytes.
    friend void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    D3D11_BUFFER_DESC desc;
    HRESULT expected;
};

class BufferValidationTest : public GpuFixture, public ::testing::WithParamInterface<BufferCase>
{
};

// The arguments follow the field order of D3D11_BUFFER_DESC, which the brace initialiser relies
// on. Most rows can leave out the last two, as they matter only to structured buffers.
D3D11_BUFFER_DESC BufferDesc(UINT size, D3D11_USAGE usage, UINT bind, UINT cpu, UINT misc = 0, UINT stride = 0)
{
    return {size, usage, bind, cpu, misc, stride};
}
}

TEST_P(BufferValidationTest, ChecksTheDescription)
{
    Com<ID3D11Buffer> buffer;
    EXPECT_EQ(device->CreateBuffer(&GetParam().desc, nullptr, &buffer), GetParam().expected);
    EXPECT_EQ(buffer.p != nullptr, GetParam().expected == S_OK);
}

// Sizes are picked to break one rule at a time. 65552 is 65536 + 16, still a multiple of 16, so
// only the upper limit refuses it. Structured sizes must be whole elements: 96 is 3 x 32, but 100
// leaves 4 bytes over after 2 x 48. Staging buffers are legal in Direct3D 11 and are refused by
// this implementation.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, BufferValidationTest,
    ::testing::Values(
        BufferCase{"ConstantDynamic", BufferDesc(5120, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE), S_OK},
        BufferCase{"ConstantNotMultipleOf16", BufferDesc(20, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE), E_INVALIDARG},
        BufferCase{"ConstantTooLarge", BufferDesc(65552, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE), E_INVALIDARG},
        BufferCase{"ConstantWithOtherBinds", BufferDesc(64, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER | D3D11_BIND_VERTEX_BUFFER, 0), E_INVALIDARG},
        BufferCase{"DynamicWithoutWriteAccess", BufferDesc(64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, 0), E_INVALIDARG},
        BufferCase{"ZeroSize", BufferDesc(0, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0), E_INVALIDARG},
        BufferCase{"Structured", BufferDesc(96, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS, 0, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 32), S_OK},
        BufferCase{"StructuredNoStride", BufferDesc(96, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 0), E_INVALIDARG},
        BufferCase{"StructuredUnevenSize", BufferDesc(100, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 48), E_INVALIDARG},
        BufferCase{"Staging", BufferDesc(64, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ), E_INVALIDARG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpuFixture, ViewsCheckTheirResource)
{
    Target target;
    MakeTarget(target, 4, 4);
    Com<ID3D11DepthStencilView> dsv;
    EXPECT_EQ(device->CreateDepthStencilView(target.texture, nullptr, &dsv), E_INVALIDARG);
    D3D11_SHADER_RESOURCE_VIEW_DESC wrongFamily;
    wrongFamily.Format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    wrongFamily.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // First level 0 and one level in all is a valid range, which leaves the format as the only
    // mismatch.
    wrongFamily.Texture2D = {0, 1};
    Com<ID3D11ShaderResourceView> srv;
    EXPECT_EQ(device->CreateShaderResourceView(target.texture, &wrongFamily, &srv), E_INVALIDARG);
    // The first 1 is the mip slice. Slices count from 0, so it asks for a second level, which the
    // target must not have for this refusal to hold.
    D3D11_RENDER_TARGET_VIEW_DESC badMip{DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_RTV_DIMENSION_TEXTURE2D, {{1, 0}}};
    Com<ID3D11RenderTargetView> rtv;
    EXPECT_EQ(device->CreateRenderTargetView(target.texture, &badMip, &rtv), E_INVALIDARG);
    EXPECT_EQ(device->CreateRenderTargetView(nullptr, nullptr, &rtv), E_INVALIDARG);
    Com<ID3D11Buffer> constants;
    // Assigning p directly stores the returned pointer without adding a reference.
    constants.p = MakeConstantBuffer(16);
    EXPECT_EQ(device->CreateShaderResourceView(constants, nullptr, &srv), E_INVALIDARG);
    D3D11_MAPPED_SUBRESOURCE mapped;
    EXPECT_EQ(context->Map(target.texture, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
    // The processor may write a dynamic constant buffer but not read it back, so the map type is
    // refused.
    EXPECT_EQ(context->Map(constants, 0, D3D11_MAP_READ, 0, &mapped), E_INVALIDARG);
}

TEST_F(GpuFixture, CountersSeeEveryCallEvenRedundantOnes)
{
    D3D11_BLEND_DESC desc;
    Com<ID3D11BlendState> state;
    ASSERT_EQ(device->CreateBlendState(&desc, &state), S_OK);
    // Clears whatever the set-up counted, so the exact totals below cover only the calls from here
    // on.
    Vireo::D3D11::ResetCallCounters(context);
    const float factor[4] = {};
    context->OMSetBlendState(state, factor, 0xffffffff);
    // An exact repeat that changes nothing on the device, yet it must be counted: the counters
    // measure calls, not changes.
    context->OMSetBlendState(state, factor, 0xffffffff);
    // Sets no samplers at all and still counts as one call.
    context->PSSetSamplers(0, 0, nullptr);
    Target target;
    MakeTarget(target, 2, 2);
    Bind(target, 2, 2);
    DrawFullScreen({1, 1, 1, 1});
    const auto counters = Vireo::D3D11::GetCallCounters(context);
    EXPECT_EQ(counters.blendStateSets, 2u);
    EXPECT_EQ(counters.samplerSets, 1u);
    EXPECT_EQ(counters.draws, 1u);
    EXPECT_EQ(counters.renderTargetSets, 1u);
    // The test maps nothing itself; both maps come from the fixture's helpers, so a change in
    // those helpers can alter this number.
    EXPECT_EQ(counters.maps, 2u);
    // Only a lower bound, which leaves the helpers free to set more state than they do now.
    EXPECT_GE(counters.StateChanges(), 8u);
    Com<ID3D11BlendState> bound;
    // Compares identity: the state set before the draw must still be bound after it, so the
    // helpers may not replace it.
    context->OMGetBlendState(&bound, nullptr, nullptr);
    EXPECT_EQ(bound.p, state.p);
}
