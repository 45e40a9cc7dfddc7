/*
 * Checks how the shader manager finds, loads, describes and replaces shaders, and what it puts
 * into its constant buffers. The plain tests call its static functions without a device, while the
 * RendererFixture tests inspect the manager that the running renderer owns. The ShaderReload tests
 * work on a scratch copy of the sources, damage or remove a file there, reload, and then look at
 * the slots, the message box log and a rendered frame. The working folder and that log are shared
 * by the whole process, so a test that changes the folder must put it back, and the log is cleared
 * before counting.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "D3DX11/D3DX11.h"
#include "Windows/MessageBox.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderManager.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace RendererTest
{
using namespace ZRV_CORE;
namespace fs = std::filesystem;

// The source path is built from the text after the last separator of either kind, with its last
// extension replaced by .hlsl and the source folder put in front.
TEST(ShaderSourcePath, IsTheBaseNameInTheSourceFolder)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // The cases cover both separators in either order, a name without folder or extension, and
    // dots elsewhere: in "a.b\Blur.V_PS.cso" only ".cso" is cut, leaving Blur.V_PS.
    const Case cases[] = {
        {".\\resources\\shaders\\GBuffer_VertextDisplacement_PS.cso",
         ".\\..\\src\\ZRV_Shaders\\GBuffer_VertextDisplacement_PS.hlsl"},
        {"resources\\shaders/Color_VS.cso", ".\\..\\src\\ZRV_Shaders\\Color_VS.hlsl"},
        {"resources/shaders\\Color_VS.cso", ".\\..\\src\\ZRV_Shaders\\Color_VS.hlsl"},
        {"Bloom_PS", ".\\..\\src\\ZRV_Shaders\\Bloom_PS.hlsl"},
        {"a.b\\Blur.V_PS.cso", ".\\..\\src\\ZRV_Shaders\\Blur.V_PS.hlsl"},
    };
    for (const Case& c : cases)
    {
        std::string once, twice;
        ShaderManager::SetShaderPathName(c.path, once);
        EXPECT_EQ(once, c.expected) << c.path;
        // A source path fed back in must come out unchanged, so a path may pass through the
        // function more than once.
        ShaderManager::SetShaderPathName(once, twice);
        EXPECT_EQ(twice, once) << c.path;
    }
}

// Sample i has x equal to the bits of i mirrored behind the binary point, and y = (i + 0.5) / 20.
TEST(ShaderSampleSet, HoldsTwentyRadicalInversePointsThenZeros)
{
    SampleSetBufferLayout set;
    // The function takes a pointer to the first float and fills the samples behind it too, so the
    // order of the layout's members matters.
    ShaderManager::FillSampleSet(&set.Count);
    EXPECT_FLOAT_EQ(set.Count, 20.0f);
    struct Entry
    {
        int index;
        float x, y;
    };
    // For 3, binary 11, x is 0.11 in binary, or 0.75. For 19, binary 10011, it is 0.11001, or 0.5
    // + 0.25 + 0.03125 = 0.78125, and y is 19.5 / 20 = 0.975.
    const Entry entries[] = {{0, 0.0f, 0.025f}, {1, 0.5f, 0.075f}, {2, 0.25f, 0.125f},
                             {3, 0.75f, 0.175f}, {19, 0.78125f, 0.975f}};
    for (const Entry& e : entries)
    {
        EXPECT_FLOAT_EQ(set.Samples[e.index].x, e.x) << e.index;
        EXPECT_FLOAT_EQ(set.Samples[e.index].y, e.y) << e.index;
        EXPECT_FLOAT_EQ(set.Samples[e.index].z, 0.0f);
        EXPECT_FLOAT_EQ(set.Samples[e.index].w, 1.0f);
    }
    // The array has room for 40 samples. Neither term can be negative, so a sum of zero means that
    // both are zero, w included.
    for (int i = 20; i < 40; ++i)
        EXPECT_EQ(set.Samples[i].LengthSq() + std::fabs(set.Samples[i].w), 0.0f) << i;
}

namespace
{
// The context is borrowed from the renderer; callers here do not release it.
ID3D11DeviceContext* Context()
{
    return RenderSystem::GetRenderContextManager()->GetRenderContext();
}

// Reads a constant buffer back from the device into its C++ layout. A size mismatch fails the test
// and returns a zeroed layout, so that nothing is copied past either end.
template <class Layout>
Layout ReadBuffer(ShaderBufferNameEnum buffer)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(Vireo::D3D11::ReadBuffer(RenderSystem::GetShaderManager()->GetBuffer(buffer), bytes));
    Layout layout{};
    EXPECT_EQ(bytes.size(), sizeof(Layout));
    if (bytes.size() == sizeof(Layout))
        std::memcpy(&layout, bytes.data(), sizeof(Layout));
    return layout;
}

// Looks for an exact match of both texts anywhere in the log, which keeps growing until it is
// cleared.
bool HasBoxWith(const std::string& caption, const std::string& text)
{
    for (const auto& box : Vireo::Windows::GetMessageBoxLog())
        if (box.caption == caption && box.text == text)
            return true;
    return false;
}
}

// Walks the whole slot table and compares the loaded stages with the file names that the table
// lists.
TEST_F(RendererFixture, EverySlotHasTheStagesOfTheTableAndTheirSourcePaths)
{
    ShaderManager* shaders = RenderSystem::GetShaderManager();
    for (int slot = 0; slot < ShaderCount; ++slot)
    {
        const ShaderData& data = shaders->GetShaderData(ShaderNameEnum(slot));
        const ShaderManager::SlotFiles& files = ShaderManager::k_SlotFiles[slot];
        // The two depth-only slots write no colour and therefore have no pixel shader; their pixel
        // path must be empty as well.
        const bool pixel = slot != PreDepthShader && slot != PreDepthAnimationsShader;
        const bool geometry = slot == GPUParticleRenderShader;
        SCOPED_TRACE(::testing::Message() << "slot " << slot);
        EXPECT_NE(data.VertexShader, nullptr);
        EXPECT_EQ(data.PixelShader != nullptr, pixel);
        EXPECT_EQ(data.GeometryShader != nullptr, geometry);
        EXPECT_EQ(data.HullShader, nullptr);
        std::string vertexSource, pixelSource;
        ShaderManager::SetShaderPathName(files.VertexShader, vertexSource);
        EXPECT_EQ(data.SourcePaths[VertexStage], vertexSource);
        if (pixel)
        {
            ShaderManager::SetShaderPathName(files.PixelShader, pixelSource);
            EXPECT_EQ(data.SourcePaths[PixelStage], pixelSource);
        }
        else
            EXPECT_TRUE(data.SourcePaths[PixelStage].empty());
        EXPECT_EQ(data.SourcePaths[GeometryStage].empty(), !geometry);
        EXPECT_TRUE(data.SourcePaths[NoStage].empty());
        EXPECT_TRUE(data.SourcePaths[HullStage].empty());
        EXPECT_TRUE(data.SourcePaths[ComputeStage].empty());
    }
    // The animated slot takes its pixel stage from a source without "Animation" in its name; only
    // its vertex stage needs a variant.
    EXPECT_EQ(shaders->GetShaderData(GBufferAnimationShader).SourcePaths[PixelStage],
              ".\\..\\src\\ZRV_Shaders\\GBuffer_PS.hlsl");
    // Each slot holds its own shader object, so replacing the pixel stage of one does not disturb
    // the other.
    EXPECT_NE(shaders->GetShaderData(GBufferShader).PixelShader,
              shaders->GetShaderData(GBufferAnimationShader).PixelShader);
    // Compute shaders are kept in a separate table with its own enumeration, and each entry has a
    // single source path.
    EXPECT_NE(shaders->GetComputeShaderData(QuirnelShader).ComputeShader, nullptr);
    EXPECT_EQ(shaders->GetComputeShaderData(QuirnelShader).SourcePath, ".\\..\\src\\ZRV_Shaders\\Quirnel_CS.hlsl");
}

// The layout is derived from the vertex shader's input signature. Without per-vertex inputs there
// is nothing to describe, and Direct3D 11 can draw with a null layout.
TEST_F(RendererFixture, OnlyVertexShadersWithInputsGetAnInputLayout)
{
    ShaderManager* shaders = RenderSystem::GetShaderManager();
    EXPECT_NE(shaders->GetShaderData(ColorShader).InputLayout, nullptr);
    EXPECT_NE(shaders->GetShaderData(GBufferAnimationShader).InputLayout, nullptr);
    EXPECT_EQ(shaders->GetShaderData(FullScreenCopyDepthShader).InputLayout, nullptr);
    EXPECT_EQ(shaders->GetShaderData(BlurVShader).InputLayout, nullptr);
}

// Compiles a small vertex shader and checks the input elements derived from its bytecode. The
// first input is special: it is declared as float4 but fed from three floats, and Direct3D fills
// the missing w with 1.
TEST_F(RendererFixture, AFourFloatFirstInputIsReadAsThreeFloats)
{
    // The process id keeps test runs at the same time from sharing a folder.
    const fs::path folder = fs::temp_directory_path() / ("vireo_layout_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path source = folder / "Layout_VS.hlsl";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the compiler opens it.
    std::ofstream(source) << "struct In { float4 Position : POSITION; float4 Color : COLOR; uint2 Id : TEXCOORD3; };\n"
                             "float4 main(In i) : SV_POSITION { return i.Position + i.Color + float(i.Id.x); }\n";
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    ASSERT_FALSE(FAILED(D3DX11CompileFromFileA(source.string().c_str(), NULL, NULL, "main", "vs_4_0", 0x800, 0, NULL,
                                               &code, &errors, NULL)));
    std::vector<ShaderManager::InputElement> elements;
    ASSERT_TRUE(ShaderManager::InputElementsFromVertex(code->GetBufferPointer(), code->GetBufferSize(), elements));
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].SemanticName, "POSITION");
    EXPECT_EQ(elements[0].Format, DXGI_FORMAT_R32G32B32_FLOAT);
    // Only the first element has a fixed offset. The others are appended, so the colour follows
    // the three position floats at byte 12.
    EXPECT_EQ(elements[0].AlignedByteOffset, 0u);
    EXPECT_EQ(elements[1].Format, DXGI_FORMAT_R32G32B32A32_FLOAT);
    EXPECT_EQ(elements[1].AlignedByteOffset, D3D11_APPEND_ALIGNED_ELEMENT);
    // The digit at the end of TEXCOORD3 is split off as the semantic index.
    EXPECT_EQ(elements[2].SemanticName, "TEXCOORD");
    EXPECT_EQ(elements[2].SemanticIndex, 3u);
    EXPECT_EQ(elements[2].Format, DXGI_FORMAT_R32G32_UINT);
    code->Release();
    // A successful compilation may leave no message blob at all.
    if (errors)
        errors->Release();
    fs::remove_all(folder);
}

// Reads back the buffers filled at start-up, so it checks the upload as well as the numbers.
TEST_F(RendererFixture, TheKernelLiesInTheUpperHemisphereGrowingOutwards)
{
    const SSAOKernelBufferLayout kernel = ReadBuffer<SSAOKernelBufferLayout>(SSAOKernelBuffer);
    for (int i = 0; i < 128; ++i)
    {
        const Vector4& s = kernel.Kernel[i];
        // The length grows with the square of the index, which crowds the samples near the centre:
        // 0.1 at i = 0, 0.325 at i = 64 and about 0.986 at i = 127.
        const float scale = 0.1f + 0.9f * (i / 128.0f) * (i / 128.0f);
        SCOPED_TRACE(i);
        EXPECT_GE(s.z, 0.0f);
        EXPECT_EQ(s.w, 0.0f);
        // A drawn vector too short to normalise keeps its length below the scale.
        EXPECT_LE(s.Length(), scale * 1.0001f);
    }
    EXPECT_NEAR(kernel.Kernel[0].Length(), 0.1f, 1e-5f);
    EXPECT_NEAR(kernel.Kernel[127].Length(), 0.98602295f, 1e-4f);
    // The uploaded sample set must hold the same values as a direct call of FillSampleSet.
    const SampleSetBufferLayout set = ReadBuffer<SampleSetBufferLayout>(SampleSetBuffer);
    EXPECT_FLOAT_EQ(set.Count, 20.0f);
    EXPECT_FLOAT_EQ(set.Samples[3].x, 0.75f);
    EXPECT_FLOAT_EQ(set.Samples[19].y, 0.975f);
}

TEST_F(RendererFixture, StartUpNamesEveryShaderFileItCannotLoad)
{
    // A scratch working folder with the compiled shaders, one missing and one damaged.
    const fs::path build = fs::current_path();
    const fs::path work = fs::temp_directory_path() / ("vireo_startup_" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "resources");
    // Without the recursive option this copies only the files directly inside the folder, into a
    // new folder of the given name.
    fs::copy(build / "resources" / "shaders", work / "resources" / "shaders");
    fs::remove(work / "resources" / "shaders" / "SSAO_PS.cso");
    std::ofstream(work / "resources" / "shaders" / "Bloom_VS.cso", std::ios::binary | std::ios::trunc) << "not a shader";
    // Shader files are opened by relative paths, so the damaged set is reached by changing the
    // working folder.
    fs::current_path(work);
    // A second manager on the renderer's device, so that the one in use keeps its shaders.
    ShaderManager shaders;
    ::testing::internal::CaptureStderr();
    const unsigned failures =
        shaders.CreateShaders(RenderSystem::GetRenderContextManager()->GetDevice(), false);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // Put back before the checks, so that whatever follows finds the build folder again.
    fs::current_path(build);
    // One failure for each bad file; a failure does not stop the remaining files from loading.
    EXPECT_EQ(failures, 2u);
    EXPECT_NE(printed.find("SSAO_PS.cso"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Bloom_VS.cso"), std::string::npos) << printed;
    EXPECT_EQ(shaders.GetShaderData(SSAOShader).PixelShader, nullptr);
    EXPECT_EQ(shaders.GetShaderData(BloomShader).VertexShader, nullptr);
    // The stages of a slot load independently: the broken vertex shader leaves its partner in
    // place.
    EXPECT_NE(shaders.GetShaderData(BloomShader).PixelShader, nullptr);
    shaders.Destroy();
    fs::remove_all(work);
}

// A copy of the shader sources beside a scratch working folder, so that the
// reload's ".\\..\\src\\ZRV_Shaders\\" paths reach the copy.
class ShaderReload : public RendererFixture
{
protected:
    // The renderer starts first, while the build folder is still current. The process id and the
    // test's name make the scratch folder unique, and clearing the log lets the tests count
    // message boxes exactly.
    void SetUp() override
    {
        RendererFixture::SetUp();
        m_Root = fs::temp_directory_path() / ("vireo_reload_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "work");
        fs::create_directories(m_Root / "src");
        fs::copy(fs::path(VIREO_SOURCE_DIR) / "src" / "ZRV_Shaders", m_Root / "src" / "ZRV_Shaders");
        m_Build = fs::current_path();
        Vireo::Windows::ClearMessageBoxLog();
    }

    // Leaves the scratch tree before deleting it, also when a test ended early, and only then
    // stops the renderer.
    void TearDown() override
    {
        fs::current_path(m_Build);
        fs::remove_all(m_Root);
        RendererFixture::TearDown();
    }

    fs::path Source(const char* name) const { return m_Root / "src" / "ZRV_Shaders" / name; }

    // From "work", the step up in the source paths leads to the copied "src" folder, and files
    // written by the reload land in "work". The build folder is restored at once for everything
    // that loads from it.
    void ReloadAll()
    {
        fs::current_path(m_Root / "work");
        Api().ResourceAPI.ReloadShaders();
        fs::current_path(m_Build);
    }

    // A white screen-space line over a cleared scene, presented.
    Image LineFrame()
    {
        // With only the line and present passes enabled, on black and with depth at its far value,
        // every lit pixel belongs to the line. It runs from x = -1 to 1 at y = 0, along the middle
        // row.
        OnlyPasses({pn_DebugLinesProcess, pn_FinalPresentProcess});
        RenderSystem::GetRenderTargetManager()->ClearRenderTarget(Context(), SceneTarget, 0, 0, 0, 1);
        ClearSceneDepth(1.0f);
        Api().DebugRenderAPI.DrawLine({-1, 0, 0}, {1, 1, 1, 1}, {1, 0, 0}, {1, 1, 1, 1}, ZRV_Engine::DebugSpaceScreen);
        return Frame();
    }

    fs::path m_Root;
    fs::path m_Build;
};

TEST_F(ShaderReload, ASyntaxErrorEmptiesOnlyThatStageAndLogsTheCompilerOutput)
{
    // Appending leaves the valid code in place, so the added line alone breaks the compilation.
    std::ofstream(Source("BlurV_PS.hlsl"), std::ios::app) << "\nthis is not hlsl\n";
    ReloadAll();
    const std::string log = ".\\..\\src\\ZRV_Shaders\\BlurV_PS.hlsl";
    const auto boxes = Vireo::Windows::GetMessageBoxLog();
    // Exactly one box, so all the other sources must have compiled.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, log);
    EXPECT_EQ(boxes[0].text, "Error compiling shader.  Check shader-error.txt for message.");
    std::ifstream errors(m_Root / "work" / "shader-error.txt");
    const std::string text((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty());

    ShaderManager* shaders = RenderSystem::GetShaderManager();
    // A full reload leaves a failed stage empty and does not fall back to the old shader, unlike a
    // refused ReloadShader call.
    EXPECT_EQ(shaders->GetShaderData(BlurVShader).PixelShader, nullptr);
    EXPECT_NE(shaders->GetShaderData(BlurVShader).VertexShader, nullptr);
    // The path stays although the shader is gone, so the slot still names the file to repair.
    EXPECT_EQ(shaders->GetShaderData(BlurVShader).SourcePaths[PixelStage], log);
    EXPECT_NE(shaders->GetShaderData(BlurHShader).PixelShader, nullptr);
    // The renderer must still draw a frame with a stage missing. Two pixels are allowed for the
    // ends of the line.
    EXPECT_GE(LineFrame().CountLit(), k_Width - 2);
}

TEST_F(ShaderReload, AMissingSourceIsNamedAndWritesNoErrorLog)
{
    fs::remove(Source("GBufferAnimation_VS.hlsl"));
    ReloadAll();
    EXPECT_TRUE(HasBoxWith("Missing Shader File", ".\\..\\src\\ZRV_Shaders\\GBufferAnimation_VS.hlsl"));
    EXPECT_EQ(Vireo::Windows::GetMessageBoxLog().size(), 1u);
    // Nothing reached the compiler, so there is no output to write; the fresh folder rules out a
    // leftover file.
    EXPECT_FALSE(fs::exists(m_Root / "work" / "shader-error.txt"));
    ShaderManager* shaders = RenderSystem::GetShaderManager();
    EXPECT_EQ(shaders->GetShaderData(GBufferAnimationShader).VertexShader, nullptr);
    // The input layout is made from the vertex shader and goes away with it.
    EXPECT_EQ(shaders->GetShaderData(GBufferAnimationShader).InputLayout, nullptr);
    EXPECT_NE(shaders->GetShaderData(GBufferAnimationShader).PixelShader, nullptr);
    EXPECT_GE(LineFrame().CountLit(), k_Width - 2);
}

TEST_F(ShaderReload, ReplacingTheSceneEffectsPixelShaderChangesTheImage)
{
    // Column 5 of the middle row lies on the line, so it is white before the replacement.
    const Rgba before = LineFrame().At(5, k_Height / 2);
    EXPECT_EQ(before.r, 255);
    EXPECT_EQ(before.b, 255);
    // This call runs in the build folder, so the relative path refers to the compiled files there;
    // the slot still records the matching .hlsl source.
    Api().ResourceAPI.ReloadShader(".\\resources\\shaders\\ShaderToyGalaxy_PS.cso", ShaderToyTestShader, PixelStage);
    EXPECT_EQ(RenderSystem::GetShaderManager()->GetShaderData(ShaderToyTestShader).SourcePaths[PixelStage],
              ".\\..\\src\\ZRV_Shaders\\ShaderToyGalaxy_PS.hlsl");
    // The galaxy effect draws its own image in place of the scene's line.
    const Rgba after = LineFrame().At(5, k_Height / 2);
    // True as soon as one channel differs.
    EXPECT_FALSE(after.r == before.r && after.g == before.g && after.b == before.b);
}

// Replacing a single stage is all or nothing: a refused call returns false and the slot keeps its
// old shader.
TEST_F(ShaderReload, RefusedReplacementsKeepTheStageThatWasThere)
{
    ShaderManager* shaders = RenderSystem::GetShaderManager();
    ID3D11PixelShader* kept = shaders->GetShaderData(ColorShader).PixelShader;
    struct Case
    {
        const char* name;
        const char* file;
        unsigned slot;
        unsigned stage;
    };
    // Each row breaks one condition. Compute slot 1 is already past the end, so that table has one
    // entry.
    const Case cases[] = {
        {"slot past the table", ".\\resources\\shaders\\Color_PS.cso", ShaderCount, PixelStage},
        {"stage past 5", ".\\resources\\shaders\\Color_PS.cso", ColorShader, 6},
        {"compute slot past the table", ".\\resources\\shaders\\Quirnel_CS.cso", 1, ComputeStage},
        {"hull stage", ".\\resources\\shaders\\Color_PS.cso", ColorShader, HullStage},
        {"missing file", ".\\resources\\shaders\\Nothing_PS.cso", ColorShader, PixelStage},
        {"not a pixel shader", ".\\resources\\shaders\\Color_VS.cso", ColorShader, PixelStage},
        {"no stage", ".\\resources\\shaders\\Color_PS.cso", ColorShader, NoStage},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(shaders->ReloadShader(c.file, c.slot, c.stage)) << c.name;
        // Comparing pointers shows that the old object itself is still there, not a reloaded
        // equal.
        EXPECT_EQ(shaders->GetShaderData(ColorShader).PixelShader, kept) << c.name;
    }
    EXPECT_EQ(shaders->GetShaderData(ColorShader).HullShader, nullptr);
    EXPECT_TRUE(HasBoxWith(".\\resources\\shaders\\Color_PS.cso",
                           "Hull shaders are not supported at feature level 10_1."));
    EXPECT_GE(LineFrame().CountLit(), k_Width - 2);
}
}

namespace RendererTest
{
// The arguments are the first register, the number of buffers and the first buffer; the following
// ones are taken in enumerator order. Registers 2 and 3 thus get the directional light and the
// ambient buffer.
TEST_F(RendererFixture, ConstantBufferBindersBindRunsOfBuffersInEnumeratorOrder)
{
    ShaderManager* shaders = RenderSystem::GetShaderManager();
    ID3D11DeviceContext* context = RenderSystem::GetRenderContextManager()->GetRenderContext();
    shaders->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    shaders->PSBindConstBuffer(context, 2, 2, DirectionalLightBuffer);
    ID3D11Buffer* vertex[1] = {};
    ID3D11Buffer* pixel[4] = {};
    context->VSGetConstantBuffers(0, 1, vertex);
    context->PSGetConstantBuffers(0, 4, pixel);
    EXPECT_EQ(vertex[0], shaders->GetBuffer(MatrixBuffer));
    EXPECT_EQ(pixel[2], shaders->GetBuffer(DirectionalLightBuffer));
    EXPECT_EQ(pixel[3], shaders->GetBuffer(AmbientBuffer));
    // The Get calls add a reference to each buffer they return, which has to be given back here.
    for (ID3D11Buffer* buffer : {vertex[0], pixel[0], pixel[1], pixel[2], pixel[3]})
        if (buffer)
            buffer->Release();
    // A run past the last buffer binds nothing.
    shaders->PSBindConstBuffer(context, 0, 3, ParticleUpdateBuffer);
    // Overwrites the released pointers. Register 0 must still be empty, so not even the part of
    // the run that exists was bound.
    context->PSGetConstantBuffers(0, 1, pixel);
    EXPECT_EQ(pixel[0], nullptr);
    // Compares every buffer with the size table and checks that it is dynamic, which lets the CPU
    // rewrite it.
    for (unsigned i = 0; i < ShaderBufferCount; ++i)
    {
        D3D11_BUFFER_DESC desc;
        shaders->GetBuffer(ShaderBufferNameEnum(i))->GetDesc(&desc);
        EXPECT_EQ(desc.ByteWidth, ShaderManager::k_BufferSizes[i]) << i;
        EXPECT_EQ(desc.Usage, D3D11_USAGE_DYNAMIC) << i;
        EXPECT_EQ(desc.BindFlags, unsigned(D3D11_BIND_CONSTANT_BUFFER)) << i;
    }
    EXPECT_EQ(ShaderManager::k_BufferSizes[SpotLightBuffer], 128u);
    // 16 bytes for the count and its padding, plus 40 samples of 16 bytes: 656. Direct3D 11
    // requires constant buffer sizes to be multiples of 16.
    EXPECT_EQ(ShaderManager::k_BufferSizes[SampleSetBuffer], 656u);
    EXPECT_EQ(ShaderManager::k_BufferSizes[BoneBuffer], 5120u);
}
}
