/*
 * Loads compiled shaders into numbered slots, creates the constant buffers and binds both to the
 * pipeline. CreateShaders has to come first: it keeps the device, allocates the slot tables and
 * fills the two sample buffers. Bytecode comes either from disk through LoadRawShader or from HLSL
 * source through LoadShader, and for graphics stages both end in CreateStage. Each successful load
 * records a source path, which ReloadShaders later compiles from. Destroy drops the tables, so no
 * slot may be bound after it.
 */
#include "ZRV_Engine/ShaderManager.h"

#include "D3DX11/D3D11Shader.h"
#include "D3DX11/D3DCompiler.h"
#include "D3DX11/D3DX11.h"
#include "Util/FileSystem.h"
#include "Windows/MessageBox.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/SafeRelease.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Math/Random.h"
#include "ZRV_Math/Vector4.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ZRV_CORE
{
// Joins string literals at compile time: "Color_VS" gives .\resources\shaders\Color_VS.cso, which
// is resolved against the working directory.
#define ZRV_SHADER(name) ".\\resources\\shaders\\" name ".cso"
// The row number is the slot: row i is loaded into m_Shaders[i], which ShaderNameEnum indexes, so
// a new row must stand at the position of its enum value. The columns are vertex, pixel and
// geometry, and null means the slot has no such stage. A row missing at the end would still
// compile, as nulls, and load nothing. A file named in several rows is loaded once for each row.
const ShaderManager::SlotFiles ShaderManager::k_SlotFiles[ShaderCount] = {
    {ZRV_SHADER("Color_VS"), ZRV_SHADER("Color_PS"), nullptr},
    {ZRV_SHADER("PreDepth_VS"), nullptr, nullptr},
    {ZRV_SHADER("PreDepthAnimations_VS"), nullptr, nullptr},
    {ZRV_SHADER("ImGuiShader_VS"), ZRV_SHADER("ImGuiShader_PS"), nullptr},
    {ZRV_SHADER("ScreenSpace_VS"), ZRV_SHADER("ScreenSpace_PS"), nullptr},
    {ZRV_SHADER("GBuffer_VS"), ZRV_SHADER("GBuffer_PS"), nullptr},
    {ZRV_SHADER("GBufferDestructableShards_VS"), ZRV_SHADER("GBufferDestructableShards_PS"), nullptr},
    {ZRV_SHADER("GBufferAnimation_VS"), ZRV_SHADER("GBuffer_PS"), nullptr},
    {ZRV_SHADER("GBuffer_VertextDisplacement_VS"), ZRV_SHADER("GBuffer_VertextDisplacement_PS"), nullptr},
    {ZRV_SHADER("GBuffer_Materialization_VS"), ZRV_SHADER("GBuffer_Materialization_PS"), nullptr},
    {ZRV_SHADER("FullScreenCopy_VS"), ZRV_SHADER("FullScreenCopy_PS"), nullptr},
    {ZRV_SHADER("FullScreenCopyDepth_VS"), ZRV_SHADER("FullScreenCopyDepth_PS"), nullptr},
    {ZRV_SHADER("IBL_VS"), ZRV_SHADER("IBL_PS"), nullptr},
    {ZRV_SHADER("DirectionalLight_VS"), ZRV_SHADER("DirectionalLight_PS"), nullptr},
    {ZRV_SHADER("PointLight_VS"), ZRV_SHADER("PointLight_PS"), nullptr},
    {ZRV_SHADER("PointLight_VS"), ZRV_SHADER("PointEdgeLight_PS"), nullptr},
    {ZRV_SHADER("SpotLight_VS"), ZRV_SHADER("SpotLight_PS"), nullptr},
    {ZRV_SHADER("SpotLight_VS"), ZRV_SHADER("SpotLightShadow_PS"), nullptr},
    {ZRV_SHADER("SSAO_VS"), ZRV_SHADER("SSAO_PS"), nullptr},
    {ZRV_SHADER("SSAOBlur_VS"), ZRV_SHADER("SSAOBlur_PS"), nullptr},
    {ZRV_SHADER("DOF_VS"), ZRV_SHADER("DOF_PS"), nullptr},
    {ZRV_SHADER("BloomBrightPass_VS"), ZRV_SHADER("BloomBrightPass_PS"), nullptr},
    {ZRV_SHADER("Bloom_VS"), ZRV_SHADER("Bloom_PS"), nullptr},
    {ZRV_SHADER("OcclusionMap_VS"), ZRV_SHADER("OcclusionMap_PS"), nullptr},
    {ZRV_SHADER("GodRay_VS"), ZRV_SHADER("GodRay_PS"), nullptr},
    {ZRV_SHADER("GodRaysCombine_VS"), ZRV_SHADER("GodRaysCombine_PS"), nullptr},
    {ZRV_SHADER("BillBoard_VS"), ZRV_SHADER("BillBoard_PS"), nullptr},
    {ZRV_SHADER("WorldSpace_VS"), ZRV_SHADER("WorldSpace_PS"), nullptr},
    {ZRV_SHADER("WorldSpace_VS"), ZRV_SHADER("ChromaticAbberation_PS"), nullptr},
    {ZRV_SHADER("BlurV_VS"), ZRV_SHADER("BlurV_PS"), nullptr},
    {ZRV_SHADER("BlurH_VS"), ZRV_SHADER("BlurH_PS"), nullptr},
    {ZRV_SHADER("SkyBox_VS"), ZRV_SHADER("SkyBox_PS"), nullptr},
    {ZRV_SHADER("GPUParticleRender_VS"), ZRV_SHADER("GPUParticleRender_PS"), ZRV_SHADER("GPUParticleRender_GS")},
    {ZRV_SHADER("CPUParticleRenderBillBoard_VS"), ZRV_SHADER("CPUParticleRenderBillBoard_PS"), nullptr},
    {ZRV_SHADER("CPUParticleRenderWorld_VS"), ZRV_SHADER("CPUParticleRenderWorld_PS"), nullptr},
    {ZRV_SHADER("ShaderToyTest_VS"), ZRV_SHADER("ShaderToyTest_PS"), nullptr},
    {ZRV_SHADER("ShaderToyTest_VS"), ZRV_SHADER("ShaderToyGalaxy_PS"), nullptr},
    {ZRV_SHADER("ShaderToyTest_VS"), ZRV_SHADER("ShaderToyCircles_PS"), nullptr},
    {ZRV_SHADER("ShaderToyTest_VS"), ZRV_SHADER("ShaderToyTube_PS"), nullptr},
    {ZRV_SHADER("ShaderToyTest_VS"), ZRV_SHADER("ShaderToyTube2_PS"), nullptr},
    {ZRV_SHADER("SpotLight_VS"), ZRV_SHADER("SpotLightLit_PS"), nullptr},
    {ZRV_SHADER("SpotLight_VS"), ZRV_SHADER("SpotLightShadowLit_PS"), nullptr},
    {ZRV_SHADER("SSAO_VS"), ZRV_SHADER("SSAOGeometry_PS"), nullptr},
    {ZRV_SHADER("GodRaysCombine_VS"), ZRV_SHADER("OpaqueAlpha_PS"), nullptr},
    {ZRV_SHADER("SSAOBlur_VS"), ZRV_SHADER("SSAOBlurCorners_PS"), nullptr},
    {ZRV_SHADER("GodRay_VS"), ZRV_SHADER("GodRayBounded_PS"), nullptr},
    {ZRV_SHADER("GodRaysCombine_VS"), ZRV_SHADER("GlowCombine_PS"), nullptr},
};
const char* const ShaderManager::k_ComputeFiles[ComputeShaderCount] = {ZRV_SHADER("Quirnel_CS")};
#undef ZRV_SHADER

// Must follow the order of ShaderBufferNameEnum, because the enum value picks both the buffer and
// its size. The array length is fixed by ShaderBufferCount, so a forgotten last entry would
// compile as size 0.
const unsigned ShaderManager::k_BufferSizes[ShaderBufferCount] = {
    sizeof(MatrixBufferLayout),          sizeof(ObjectMatrixBufferLayout),  sizeof(ScreenMatrixBufferLayout),
    sizeof(ParticleMatrixBufferLayout),  sizeof(BlurBufferLayout),          sizeof(BoneBufferLayout),
    sizeof(DirectionalLightBufferLayout), sizeof(AmbientBufferLayout),      sizeof(PointLightBufferLayout),
    sizeof(SpotLightBufferLayout),       sizeof(DepthParamsBufferLayout),   sizeof(SpriteBufferLayout),
    sizeof(MaterialBufferLayout),        sizeof(FogBufferLayout),           sizeof(DepthOfFieldBufferLayout),
    sizeof(GodRayBufferLayout),          sizeof(OcclusionBufferLayout),     sizeof(DeformerBufferLayout),
    sizeof(ReservedBufferLayout),        sizeof(SSAOKernelBufferLayout),    sizeof(SampleSetBufferLayout),
    sizeof(SSAOBufferLayout),            sizeof(SSAOBlurBufferLayout),      sizeof(BloomBufferLayout),
    sizeof(ShaderToyBufferLayout),       sizeof(ParticleUpdateBufferLayout),
};

namespace
{
// Compiler targets indexed by ShaderTypeEnum; CompileShaderFromFile refuses a stage whose entry is
// null.
const char* const k_Profiles[ShaderTypeCount] = {"vs_4_0", "ps_4_0", nullptr, nullptr, "gs_4_0", "cs_4_0"};

// Frees a compiled blob on whichever path LoadShader returns. It must not be copied, as both
// copies would release the same blob.
struct BlobRef
{
    ID3D10Blob* blob = nullptr;
    ~BlobRef() { SafeRelease(blob); }
};
}

// Maps a compiled file to the HLSL source it is expected to come from:
// .\resources\shaders\Color_VS.cso becomes .\..\src\ZRV_Shaders\Color_VS.hlsl. A path already in
// that source form comes out the same, so repeated reloads keep a stable path.
void ShaderManager::SetShaderPathName(const std::string& filePath, std::string& outSourcePath)
{
    std::string name = filePath;
    const size_t separator = name.find_last_of("\\/");
    if (separator != std::string::npos)
        name = name.substr(separator + 1);
    // Searched only after the folders are cut off, so that the dots of a leading ".\" or "..\" are
    // not taken for the extension.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    outSourcePath = ".\\..\\src\\ZRV_Shaders\\" + name + ".hlsl";
}

// Returns true only for a file that was read whole and is not empty. After false the buffer may
// hold a partial read and must not be used.
bool ShaderManager::LoadRawData(const char* filePath, RawShaderBuffer& outBuffer)
{
    outBuffer.Size = 0;
    outBuffer.Bytes.clear();
    std::FILE* file = Vireo::FileSystem::Open(filePath, "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // ftell also reports failure as -1, so the single size >= 0 test below covers a failed seek
    // and a failed tell.
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        outBuffer.Bytes.resize(size_t(size));
        // An empty file skips fread, since data() of an empty vector may be null; the function
        // still returns false for it.
        ok = size == 0 || std::fread(outBuffer.Bytes.data(), 1, size_t(size), file) == size_t(size);
        outBuffer.Size = std::uint32_t(size);
    }
    std::fclose(file);
    return ok && size > 0;
}

// Builds the vertex layout from the shader's own input signature, so no layout is written by hand.
// In return, vertex data must hold its fields in the order the shader declares them, with no gaps.
bool ShaderManager::InputElementsFromVertex(const void* bytecode, size_t size, std::vector<InputElement>& outElements)
{
    outElements.clear();
    ID3D11ShaderReflection* reflection = nullptr;
    if (FAILED(D3DReflect(bytecode, size, IID_ID3D11ShaderReflection, (void**)&reflection)))
        return false;
    D3D11_SHADER_DESC shaderDesc;
    reflection->GetDesc(&shaderDesc);
    for (UINT i = 0; i < shaderDesc.InputParameters; ++i)
    {
        D3D11_SIGNATURE_PARAMETER_DESC param;
        reflection->GetInputParameterDesc(i, &param);
        // Rows stand for one to four components, columns for unsigned, signed and float.
        static const DXGI_FORMAT k_ByMask[4][3] = {
            {DXGI_FORMAT_R32_UINT, DXGI_FORMAT_R32_SINT, DXGI_FORMAT_R32_FLOAT},
            {DXGI_FORMAT_R32G32_UINT, DXGI_FORMAT_R32G32_SINT, DXGI_FORMAT_R32G32_FLOAT},
            {DXGI_FORMAT_R32G32B32_UINT, DXGI_FORMAT_R32G32B32_SINT, DXGI_FORMAT_R32G32B32_FLOAT},
            {DXGI_FORMAT_R32G32B32A32_UINT, DXGI_FORMAT_R32G32B32A32_SINT, DXGI_FORMAT_R32G32B32A32_FLOAT}};
        // Mask has one bit per component, x being 1, y 2, z 4 and w 8. A float2 has mask 3 and
        // lands in row 1, a float3 has mask 7 and lands in row 2, and a float4 has mask 15 and
        // lands in row 3.
        const int row = param.Mask == 1 ? 0 : param.Mask <= 3 ? 1 : param.Mask <= 7 ? 2 : 3;
        // Any type other than the two integer ones is read as float, so a float3 picks
        // k_ByMask[2][2].
        const int column = param.ComponentType == D3D_REGISTER_COMPONENT_UINT32   ? 0
                           : param.ComponentType == D3D_REGISTER_COMPONENT_SINT32 ? 1
                                                                                  : 2;
        // The name is copied because reflection owns the original and is released below. Only the
        // first element has a fixed offset, and the others follow the one before: after a 12-byte
        // position, a float2 starts at 12 and the next field at 20. As the first format is forced
        // to three floats, the second field starts at 12 even if the shader declares a float4
        // position.
        outElements.push_back({param.SemanticName ? param.SemanticName : "", param.SemanticIndex,
                               k_ByMask[row][column], i == 0 ? 0u : D3D11_APPEND_ALIGNED_ELEMENT});
    }
    // The position is always read as three floats, whatever the shader declares.
    if (!outElements.empty())
        outElements[0].Format = DXGI_FORMAT_R32G32B32_FLOAT;
    reflection->Release();
    return true;
}

// True with a null layout is a valid result: it means the shader takes no vertex inputs, and
// binding a null layout is allowed. The bytecode is needed twice, for reflection and for Direct3D
// to check the elements against the signature.
bool ShaderManager::CreateInputLayoutFromVertex(ID3D11Device* device, const void* bytecode, size_t size,
                                                ID3D11InputLayout** outLayout)
{
    *outLayout = nullptr;
    std::vector<InputElement> inputs;
    if (!InputElementsFromVertex(bytecode, size, inputs))
        return false;
    // A shader without vertex inputs gets no layout.
    if (inputs.empty())
        return true;
    std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
    // Must iterate by reference. The descriptions keep raw pointers into the names held by inputs,
    // and a loop copy would die before CreateInputLayout reads them.
    for (const InputElement& input : inputs)
    {
        D3D11_INPUT_ELEMENT_DESC element;
        element.SemanticName = input.SemanticName.c_str();
        element.SemanticIndex = input.SemanticIndex;
        element.Format = input.Format;
        // All fields come from one vertex buffer in slot 0 and advance per vertex; nothing here
        // describes per-instance data.
        element.InputSlot = 0;
        element.AlignedByteOffset = input.AlignedByteOffset;
        element.InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
        element.InstanceDataStepRate = 0;
        elements.push_back(element);
    }
    return !FAILED(device->CreateInputLayout(elements.data(), UINT(elements.size()), bytecode, size, outLayout));
}

// Creates the new object before it releases the old one, so a failure leaves the slot as it was.
// Both the compiled and the source load paths rely on this to replace a stage in place.
bool ShaderManager::CreateStage(ID3D11Device* device, const void* bytecode, size_t size, ShaderData& data,
                                ShaderTypeEnum stage)
{
    switch (stage)
    {
    case VertexStage:
    {
        ID3D11VertexShader* shader = nullptr;
        ID3D11InputLayout* layout = nullptr;
        if (FAILED(device->CreateVertexShader(bytecode, size, NULL, &shader)))
            return false;
        // Shader and layout are replaced as a pair. If the layout fails, the new shader is given
        // back and the slot keeps its old pair, so the two never come from different bytecode.
        if (!CreateInputLayoutFromVertex(device, bytecode, size, &layout))
        {
            shader->Release();
            return false;
        }
        SafeRelease(data.VertexShader);
        SafeRelease(data.InputLayout);
        data.VertexShader = shader;
        data.InputLayout = layout;
        return true;
    }
    case PixelStage:
    {
        ID3D11PixelShader* shader = nullptr;
        if (FAILED(device->CreatePixelShader(bytecode, size, NULL, &shader)))
            return false;
        SafeRelease(data.PixelShader);
        data.PixelShader = shader;
        return true;
    }
    case GeometryStage:
    {
        ID3D11GeometryShader* shader = nullptr;
        if (FAILED(device->CreateGeometryShader(bytecode, size, NULL, &shader)))
            return false;
        SafeRelease(data.GeometryShader);
        data.GeometryShader = shader;
        return true;
    }
    // CreateShaders has no column for this stage, and ReloadShader turns it away before any load.
    case HullStage:
    {
        ID3D11HullShader* shader = nullptr;
        if (FAILED(device->CreateHullShader(bytecode, size, NULL, &shader)))
            return false;
        SafeRelease(data.HullShader);
        data.HullShader = shader;
        return true;
    }
    // Compute shaders end up here too: they live in ComputeShaderData and are created by the other
    // overloads.
    default:
        return false;
    }
}

// The source path is recorded only after the stage was created. A failed replacement therefore
// keeps the earlier path, and a stage that has never loaded has an empty one, which ReloadShaders
// skips.
bool ShaderManager::LoadRawShader(ID3D11Device* device, const char* filePath, ShaderData& data, ShaderTypeEnum stage)
{
    if (stage == NoStage || stage >= ComputeStage)
        return false;
    RawShaderBuffer raw;
    if (!LoadRawData(filePath, raw) || !CreateStage(device, raw.Bytes.data(), raw.Size, data, stage))
        return false;
    SetShaderPathName(filePath, data.SourcePaths[stage]);
    return true;
}

// The compute twin, for slots with a single stage. It too releases the old shader only once the
// new one exists.
bool ShaderManager::LoadRawShader(ID3D11Device* device, const char* filePath, ComputeShaderData& data,
                                  ShaderTypeEnum stage)
{
    if (stage != ComputeStage)
        return false;
    RawShaderBuffer raw;
    ID3D11ComputeShader* shader = nullptr;
    if (!LoadRawData(filePath, raw) || FAILED(device->CreateComputeShader(raw.Bytes.data(), raw.Size, NULL, &shader)))
        return false;
    SafeRelease(data.ComputeShader);
    data.ComputeShader = shader;
    SetShaderPathName(filePath, data.SourcePath);
    return true;
}

// Goes on after a failure, so one run reports each bad file, and returns the number of failures.
// With exitOnFailure set, any failure aborts the process after the report; otherwise the caller
// gets slots with empty stages and must decide.
unsigned ShaderManager::CreateShaders(ID3D11Device* device, bool exitOnFailure)
{
    m_Device = device;
    // The manager owns both tables until Destroy deletes them, so Destroy must run before this is
    // called again.
    m_Shaders = new ShaderData[ShaderCount];
    m_ComputeShaders = new ComputeShaderData[ComputeShaderCount];
    unsigned failures = 0;
    auto report = [&failures](const char* file) {
        std::fprintf(stderr, "Shader file '%s' is missing, unreadable or refused by the device\n", file);
        ++failures;
    };
    for (int slot = 0; slot < ShaderCount; ++slot)
    {
        const SlotFiles& files = k_SlotFiles[slot];
        const std::pair<const char*, ShaderTypeEnum> stages[] = {
            {files.VertexShader, VertexStage}, {files.PixelShader, PixelStage}, {files.GeometryShader, GeometryStage}};
        // A null file is an unused stage and not a failure, as in the depth-only rows that have no
        // pixel shader.
        for (const auto& [file, stage] : stages)
            if (file && !LoadRawShader(device, file, m_Shaders[slot], stage))
                report(file);
    }
    for (int slot = 0; slot < ComputeShaderCount; ++slot)
        if (!LoadRawShader(device, k_ComputeFiles[slot], m_ComputeShaders[slot], ComputeStage))
            report(k_ComputeFiles[slot]);
    CreateShaderBufferConst(device);
    // CreateShaderBufferConst returns nothing, so a null pointer is the sign that a buffer failed.
    // The break counts them as one failure, however many are missing.
    for (ID3D11Buffer* buffer : m_Buffers)
        if (!buffer)
        {
            std::fprintf(stderr, "A shader constant buffer could not be created\n");
            ++failures;
            break;
        }
    if (failures && exitOnFailure)
    {
        std::fprintf(stderr, "The renderer cannot start without its shaders (%u failed)\n", failures);
        std::abort();
    }
    return failures;
}

// Writes 128 vectors as 512 floats, so out must have room for 2048 bytes. The directions fill the
// half space where z is not negative, and their lengths grow with the index.
void ShaderManager::FillKernel(float* out)
{
    for (int i = 0; i < 128; ++i)
    {
        // Separate statements fix the order of the random draws; inside one argument list the
        // order would be left to the compiler.
        const float z = ZRV_Math::RandomRange(0.0f, 1.0f);
        const float y = ZRV_Math::RandomRange(-1.0f, 1.0f);
        const float x = ZRV_Math::RandomRange(-1.0f, 1.0f);
        ZRV_Math::Vector4 sample(x, y, z, 0.0f);
        sample.Normalize();
        const float t = float(i) / 128.0f;
        // The square packs more samples close to the centre: the length is 0.1 for i = 0, 0.1 +
        // 0.9 * 0.25 = 0.325 for i = 64, and about 0.986 for i = 127.
        sample *= 0.1f + (1.0f - 0.1f) * t * t;
        out[4 * i + 0] = sample.x;
        out[4 * i + 1] = sample.y;
        out[4 * i + 2] = sample.z;
        out[4 * i + 3] = sample.w;
    }
}

// Fills a SampleSetBufferLayout seen as plain floats: the count at index 0, three floats of
// padding, then the samples from index 4. The 20 points form a Hammersley set, which covers the
// unit square evenly without random numbers.
void ShaderManager::FillSampleSet(float* out)
{
    // Clears the whole struct, 16 bytes of header and 40 samples of 16 bytes, so that the padding
    // and the 20 unused samples are zero.
    std::memset(out, 0, 656);
    out[0] = 20.0f;
    for (unsigned i = 0; i < 20; ++i)
    {
        // Radical inverse in base 2: the bits of i mirrored about the point.
        unsigned bits = i;
        // These five lines swap halves, single bits, pairs, nibbles and bytes, which together
        // reverse all 32 bits. For i = 1 the result is 0x80000000.
        bits = (bits << 16u) | (bits >> 16u);
        bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
        bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
        bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
        bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
        // Skips the header register: sample 0 starts at float 4 and sample 19 at float 80.
        float* sample = out + 4 + 4 * i;
        // The factor is 2 to the power -32, which turns the reversed bits into a fraction below 1:
        // i = 1 gives 0.5, i = 2 gives 0.25 and i = 3 gives 0.75.
        sample[0] = float(double(bits) * 2.3283064365386963e-10);
        // The middle of strip i out of 20 equal strips, from 0.025 for i = 0 to 0.975 for i = 19.
        sample[1] = (float(i) + 0.5f) * 0.05f;
        sample[2] = 0.0f;
        sample[3] = 1.0f;
    }
}

// Creates one buffer per enum value, then writes the kernel and the sample set, whose content is
// computed here. The buffers must exist before the two writes, since WriteBuffer refuses a null
// target.
void ShaderManager::CreateShaderBufferConst(ID3D11Device* device)
{
    D3D11_BUFFER_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    // Dynamic usage with CPU write access is what allows WriteBuffer to map these buffers with
    // discard.
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    for (int i = 0; i < ShaderBufferCount; ++i)
    {
        desc.ByteWidth = k_BufferSizes[i];
        device->CreateBuffer(&desc, NULL, &m_Buffers[i]);
    }
    ID3D11DeviceContext* context = RenderSystem::GetRenderContextManager()
                                       ? RenderSystem::GetRenderContextManager()->GetRenderContext()
                                       : nullptr;
    // GetImmediateContext hands out a reference that must be released, while the manager's context
    // is only borrowed. The AddRef in the other branch makes the two cases alike, so the one
    // SafeRelease at the end balances both.
    if (!context)
        device->GetImmediateContext(&context);
    else
        context->AddRef();
    SSAOKernelBufferLayout kernel;
    // Passes the array as one run of floats, which works because the assertion on 2048 bytes
    // leaves no gaps between the vectors.
    FillKernel(&kernel.Kernel[0].x);
    WriteBuffer(context, SSAOKernelBuffer, &kernel, sizeof(kernel));
    SampleSetBufferLayout sampleSet;
    FillSampleSet(&sampleSet.Count);
    WriteBuffer(context, SampleSetBuffer, &sampleSet, sizeof(sampleSet));
    SafeRelease(context);
}

// Replaces the whole content of a buffer; a partial update is not possible. Shorter data leaves
// the rest zero, so 16 bytes written to a 32-byte buffer clear bytes 16 to 31, and longer data is
// cut at the buffer's size. Returns false, with nothing written, when the buffer or context is
// null or the map fails.
bool ShaderManager::WriteBuffer(ID3D11DeviceContext* context, ShaderBufferNameEnum buffer, const void* data,
                                size_t size)
{
    ID3D11Buffer* target = m_Buffers[buffer];
    if (!target || !context)
        return false;
    D3D11_MAPPED_SUBRESOURCE mapped;
    // Discard gives fresh memory, so the CPU need not wait for draws that still read the old
    // content.
    if (FAILED(context->Map(target, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return false;
    // Discarded memory holds undefined bytes, so it is cleared before a copy that may be shorter
    // than the buffer.
    std::memset(mapped.pData, 0, k_BufferSizes[buffer]);
    std::memcpy(mapped.pData, data, size < k_BufferSizes[buffer] ? size : k_BufferSizes[buffer]);
    context->Unmap(target, 0);
    return true;
}

// The Direct3D objects must be released before the tables are deleted, because ShaderData has no
// destructor that would do it. The device is only forgotten, as CreateShaders took no reference to
// it.
void ShaderManager::Destroy()
{
    ReleaseShaders();
    RelaseConstBuffers();
    delete[] m_Shaders;
    m_Shaders = nullptr;
    delete[] m_ComputeShaders;
    m_ComputeShaders = nullptr;
    m_Device = nullptr;
}

// Needs the tables from CreateShaders and does not check the slot. The layout is set together with
// its vertex shader because it was built from that shader's signature.
void ShaderManager::BindShader(ID3D11DeviceContext* context, ShaderNameEnum slot)
{
    const ShaderData& data = m_Shaders[slot];
    context->IASetInputLayout(data.InputLayout);
    context->VSSetShader(data.VertexShader, NULL, 0);
    if (data.GeometryShader)
        context->GSSetShader(data.GeometryShader, NULL, 0);
    // Set even when null, so that a depth-only slot such as PreDepth_VS clears the pixel shader of
    // the previous draw.
    context->PSSetShader(data.PixelShader, NULL, 0);
}

// Compute slots have their own table and enum, and the enum type picks the overload. The shader
// runs only when Dispatch is called.
void ShaderManager::BindShader(ID3D11DeviceContext* context, ComputeShaderNameEnum slot)
{
    context->CSSetShader(m_ComputeShaders[slot].ComputeShader, NULL, 0);
}

// Counts thread groups, not threads: each group runs as many threads as the shader's numthreads
// declares. It uses the compute shader and resources bound at that moment.
void ShaderManager::Dispatch(ID3D11DeviceContext* context, unsigned x, unsigned y, unsigned z)
{
    context->Dispatch(x, y, z);
}

// Generates two methods per pipeline stage. The first binds count neighbouring buffers in enum
// order: startSlot 0, count 2 and first ObjectMatrixBuffer put ObjectMatrixBuffer in slot 0 and
// ScreenMatrixBuffer in slot 1. A zero count or a range past the last buffer binds nothing and
// reports nothing. The second binds exactly one view, whatever count says.
#define ZRV_BIND_BUFFERS(stage)                                                                                       \
    void ShaderManager::stage##BindConstBuffer(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,      \
                                               ShaderBufferNameEnum first)                                            \
    {                                                                                                                 \
        if (count == 0 || unsigned(first) + count > ShaderBufferCount)                                                \
            return;                                                                                                   \
        context->stage##SetConstantBuffers(startSlot, count, &m_Buffers[first]);                                      \
    }                                                                                                                 \
    void ShaderManager::stage##BindShaderResource(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,   \
                                                  ID3D11ShaderResourceView* view)                                     \
    {                                                                                                                 \
        (void)count;                                                                                                  \
        context->stage##SetShaderResources(startSlot, 1, &view);                                                      \
    }
ZRV_BIND_BUFFERS(VS)
ZRV_BIND_BUFFERS(GS)
ZRV_BIND_BUFFERS(PS)
ZRV_BIND_BUFFERS(CS)
#undef ZRV_BIND_BUFFERS

void ShaderManager::CSSetUnorderedAccessView(ID3D11DeviceContext* context, unsigned startSlot, unsigned,
                                             ID3D11UnorderedAccessView* view)
{
    // Resets the hidden counter of an append, consume or counter view to zero; other kinds of view
    // ignore it.
    const UINT initialCount = 0;
    context->CSSetUnorderedAccessViews(startSlot, 1, &view, &initialCount);
}

// Clears pixel shader inputs from slot 0 upwards; other stages keep theirs. A texture still bound
// as an input cannot serve as a render target at the same time. A count above the Direct3D limit
// is cut to it, which also keeps the call inside the local array.
void ShaderManager::UnbindShaderResource(ID3D11DeviceContext* context, unsigned count)
{
    ID3D11ShaderResourceView* none[D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT] = {};
    if (count > D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT)
        count = D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT;
    if (count)
        context->PSSetShaderResources(0, count, none);
}

// Compiles the function named main. On success the caller owns the blob; on failure the blob is
// null and a message box holds up the calling thread until it is closed.
bool ShaderManager::CompileShaderFromFile(const char* sourcePath, ID3D10Blob** outBlob, ShaderTypeEnum stage)
{
    *outBlob = nullptr;
    const char* profile = k_Profiles[stage];
    if (!profile)
        return false;
    ID3D10Blob* errors = nullptr;
    const HRESULT result =
        D3DX11CompileFromFileA(sourcePath, NULL, NULL, "main", profile, 0x800, 0, NULL, outBlob, &errors, NULL);
    if (!FAILED(result))
    {
        // A successful compile may still produce warnings, and they are released unread.
        SafeRelease(errors);
        return *outBlob != nullptr;
    }
    SafeRelease(*outBlob);
    // Failure without any message text is treated as a source file that could not be found.
    if (errors)
        OutputShaderErrorLog(errors, sourcePath);
    else
        MessageBoxA(static_cast<HWND>(*RenderSystem::GetWindowHandle()), sourcePath, "Missing Shader File", MB_OK);
    return false;
}

// Takes over the caller's reference to errors and releases it, so the caller must not touch the
// blob afterwards.
void ShaderManager::OutputShaderErrorLog(ID3D10Blob* errors, const char* sourcePath)
{
    // Only a view into the blob, with an explicit length; the file has to be written before the
    // Release below.
    const std::string_view text(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    Vireo::FileSystem::WriteFile("shader-error.txt", text);
    errors->Release();
    MessageBoxA(static_cast<HWND>(*RenderSystem::GetWindowHandle()),
                "Error compiling shader.  Check shader-error.txt for message.", sourcePath, MB_OK);
}

// Same contract as LoadRawShader, but starting from HLSL source: the slot and its recorded path
// change only if both the compile and the creation succeed.
bool ShaderManager::LoadShader(ID3D11Device* device, const char* sourcePath, ShaderData& data, ShaderTypeEnum stage)
{
    if (stage == NoStage || stage >= ComputeStage)
        return false;
    BlobRef blob;
    if (!CompileShaderFromFile(sourcePath, &blob.blob, stage))
        return false;
    if (!CreateStage(device, blob.blob->GetBufferPointer(), blob.blob->GetBufferSize(), data, stage))
        return false;
    SetShaderPathName(sourcePath, data.SourcePaths[stage]);
    return true;
}

bool ShaderManager::LoadShader(ID3D11Device* device, const char* sourcePath, ComputeShaderData& data,
                               ShaderTypeEnum stage)
{
    if (stage != ComputeStage)
        return false;
    BlobRef blob;
    ID3D11ComputeShader* shader = nullptr;
    // The blob is touched only after the compile succeeded, because a failed one leaves it null.
    if (!CompileShaderFromFile(sourcePath, &blob.blob, stage) ||
        FAILED(device->CreateComputeShader(blob.blob->GetBufferPointer(), blob.blob->GetBufferSize(), NULL, &shader)))
        return false;
    SafeRelease(data.ComputeShader);
    data.ComputeShader = shader;
    SetShaderPathName(sourcePath, data.SourcePath);
    return true;
}

// Rebuilds each stage with a recorded path from its HLSL source, not from the compiled files.
// Everything is released first, so a stage that fails to compile stays empty until a later load
// succeeds. The paths survive the release, which is what makes the loop below possible.
void ShaderManager::ReloadShaders()
{
    if (!m_Shaders || !m_Device)
        return;
    ReleaseShaders();
    for (int slot = 0; slot < ShaderCount; ++slot)
        for (int stage = 0; stage < ShaderTypeCount; ++stage)
        {
            // Copied: a successful load writes the same string back.
            const std::string path = m_Shaders[slot].SourcePaths[stage];
            if (!path.empty())
                LoadShader(m_Device, path.c_str(), m_Shaders[slot], ShaderTypeEnum(stage));
        }
    for (int slot = 0; slot < ComputeShaderCount; ++slot)
    {
        const std::string path = m_ComputeShaders[slot].SourcePath;
        if (!path.empty())
            LoadShader(m_Device, path.c_str(), m_ComputeShaders[slot], ComputeStage);
    }
}

// Replaces one stage from a compiled file and returns whether that worked. The indices arrive as
// plain numbers, so they are checked before they are cast or used on a table.
bool ShaderManager::ReloadShader(const char* compiledFile, unsigned slot, unsigned stage)
{
    if (!m_Shaders || !m_Device || !compiledFile)
        return false;
    if (stage >= ShaderTypeCount)
    {
        std::fprintf(stderr, "ReloadShader: stage %u is not a shader stage\n", stage);
        return false;
    }
    if (stage == NoStage)
        return false;
    if (stage == HullStage)
    {
        MessageBoxA(static_cast<HWND>(*RenderSystem::GetWindowHandle()),
                    "Hull shaders are not supported at feature level 10_1.", compiledFile, MB_OK);
        return false;
    }
    // Must come before the graphics slot check, since compute slots are counted against a
    // different table.
    if (stage == ComputeStage)
    {
        if (slot >= ComputeShaderCount)
        {
            std::fprintf(stderr, "ReloadShader: compute slot %u is past the table\n", slot);
            return false;
        }
        return LoadRawShader(m_Device, compiledFile, m_ComputeShaders[slot], ComputeStage);
    }
    if (slot >= ShaderCount)
    {
        std::fprintf(stderr, "ReloadShader: slot %u is past the table\n", slot);
        return false;
    }
    // The old stage stays until the new one is made.
    return LoadRawShader(m_Device, compiledFile, m_Shaders[slot], ShaderTypeEnum(stage));
}

// Leaves the source path in place, so ReloadShaders can bring the stage back. The tables must
// exist, and the slot is not checked.
void ShaderManager::ReleaseShader(ShaderNameEnum slot, ShaderTypeEnum stage)
{
    ShaderData& data = m_Shaders[slot];
    switch (stage)
    {
    case VertexStage:
        SafeRelease(data.VertexShader);
        // The layout goes with the vertex shader, as CreateStage made them from the same bytecode.
        SafeRelease(data.InputLayout);
        break;
    case PixelStage:
        SafeRelease(data.PixelShader);
        break;
    case GeometryStage:
        SafeRelease(data.GeometryShader);
        break;
    case HullStage:
        SafeRelease(data.HullShader);
        break;
    default:
        break;
    }
}

void ShaderManager::ReleaseShader(ComputeShaderNameEnum slot)
{
    m_ComputeShaders[slot].ReleaseShader();
}

// The null checks allow a call before CreateShaders or after Destroy. The tables themselves stay,
// so ReloadShaders can fill them again.
void ShaderManager::ReleaseShaders()
{
    if (m_Shaders)
        for (int slot = 0; slot < ShaderCount; ++slot)
            m_Shaders[slot].ReleaseShaders();
    if (m_ComputeShaders)
        for (int slot = 0; slot < ComputeShaderCount; ++slot)
            m_ComputeShaders[slot].ReleaseShader();
}

void ShaderManager::RelaseConstBuffers()
{
    // Taken by reference so that SafeRelease works on the array's own pointers and not on loop
    // copies.
    for (ID3D11Buffer*& buffer : m_Buffers)
        SafeRelease(buffer);
}
}
