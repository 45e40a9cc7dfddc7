/*
 * Turns HLSL source into container bytes within the process. CompileHlsl parses and links with
 * glslang, reflects the inputs of a vertex shader, generates SPIR-V, cross-compiles that to learn
 * its sampler pairs, and passes the lot to Write. Each step needs the result of the one before,
 * and a failed step returns at once with ok still false. The two stage helpers let a caller find
 * the stage from a profile or a file name before compiling.
 */
#include "ShaderContainer/ShaderCompiler.h"

#include "ShaderContainer/ShaderCrossCompiler.h"

#include <glslang/Include/Types.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace Vireo::ShaderContainer
{
namespace
{
// Ends the nesting when a file includes itself, directly or through others.
constexpr size_t k_MaxIncludeDepth = 16;

// Changes the output only on success. An empty file counts as read: inserting nothing sets the
// fail bit on the string stream, not on the file, so the result is an empty string and true.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return false;
    out = text.str();
    return true;
}

// Resolves "#include" against the folder of the file that names it.
class Includer : public glslang::TShader::Includer
{
public:
    explicit Includer(std::filesystem::path root) : m_Root(std::move(root)) {}

    IncludeResult* includeLocal(const char* headerName, const char* includerName, size_t depth) override
    {
        if (depth > k_MaxIncludeDepth)
            return nullptr;
        // The includer's name is the path that an earlier result carried, so nested includes
        // resolve against their own folder. From "Shaders/A_PS.hlsl", "Common/Light.hlsl" becomes
        // "Shaders/Common/Light.hlsl", and "../Math.hlsl" inside that becomes "Shaders/Math.hlsl".
        // The root serves only when no includer is named.
        std::filesystem::path folder = includerName && *includerName
                                           ? std::filesystem::path(includerName).parent_path()
                                           : m_Root;
        std::string name = headerName;
        // Lets names written with backslashes split into folders on platforms where only the slash
        // separates them.
        std::replace(name.begin(), name.end(), '\\', '/');
        std::filesystem::path path = (folder / name).lexically_normal();
        auto content = std::make_unique<std::string>();
        if (!ReadWholeFile(path, *content))
            return nullptr;
        // The result points at the text without copying it, so the string travels along as user
        // data and lives until releaseInclude. Ownership is given up only after the result exists;
        // if its allocation throws, the unique_ptr still frees the string.
        auto* result = new IncludeResult(path.string(), content->data(), content->size(), content.get());
        content.release();
        return result;
    }

    // Angle brackets and quotes resolve the same way; there is no separate list of system folders.
    IncludeResult* includeSystem(const char* headerName, const char* includerName, size_t depth) override
    {
        return includeLocal(headerName, includerName, depth);
    }

    void releaseInclude(IncludeResult* result) override
    {
        if (!result)
            return;
        // User data is an untyped pointer, so the cast must name the same type that includeLocal
        // allocated.
        delete static_cast<std::string*>(result->userData);
        delete result;
    }

private:
    std::filesystem::path m_Root;
};

EShLanguage Language(Stage stage)
{
    switch (stage)
    {
    case Stage::Vertex: return EShLangVertex;
    case Stage::Pixel: return EShLangFragment;
    case Stage::Geometry: return EShLangGeometry;
    case Stage::Compute: return EShLangCompute;
    case Stage::Hull: return EShLangTessControl;
    case Stage::Domain: return EShLangTessEvaluation;
    }
    // Reached only by a value outside the enumerators above.
    return EShLangVertex;
}

// glslang needs its process-wide setup before any shader object is made. With call_once, threads
// that compile at the same time wait until the first has finished it.
void EnsureInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// "TEXCOORD12" -> ("TEXCOORD", 12)
void SplitSemantic(const std::string& semantic, std::string& name, uint32_t& index)
{
    // Walks back over the trailing digits. "POSITION" has none and gets index 0; a semantic of
    // digits alone leaves an empty name, which InputSignature refuses.
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1])))
        --digits;
    name = semantic.substr(0, digits);
    index = digits < semantic.size() ? static_cast<uint32_t>(std::stoul(semantic.substr(digits))) : 0;
}

// Fills the container's input table from the linked program. It stops at the first input that the
// table cannot describe, with the reason in error; elements found before that stay in the output.
bool InputSignature(glslang::TProgram& program, std::vector<InputElement>& out, std::string& error)
{
    for (int i = 0; i < program.getNumPipeInputs(); ++i)
    {
        const glslang::TObjectReflection& reflected = program.getPipeInput(i);
        const glslang::TType* type = reflected.getType();
        // Built-in inputs are produced by the pipeline, so they need no vertex buffer element.
        if (!type || type->isBuiltIn())
            continue;
        const glslang::TQualifier& qualifier = type->getQualifier();
        InputElement element;
        std::string semantic = qualifier.semanticName ? qualifier.semanticName : reflected.name;
        SplitSemantic(semantic, element.semanticName, element.semanticIndex);
        if (element.semanticName.empty())
        {
            error = "vertex input '" + reflected.name + "' has no semantic";
            return false;
        }
        if (type->isMatrix() || type->isArray() || type->isStruct())
        {
            error = "vertex input " + semantic + " must be a scalar or vector";
            return false;
        }
        switch (type->getBasicType())
        {
        case glslang::EbtFloat: element.componentType = ComponentType::Float32; break;
        case glslang::EbtInt: element.componentType = ComponentType::SInt32; break;
        case glslang::EbtUint: element.componentType = ComponentType::UInt32; break;
        default:
            error = "vertex input " + semantic + " must be 32-bit float, int or uint";
            return false;
        }
        int components = type->isVector() ? type->getVectorSize() : 1;
        // One bit per component from x upwards: a float3 gives (1 << 3) - 1 = 7, a scalar gives 1.
        // Read accepts just the four masks that this can produce.
        element.mask = (1u << components) - 1u;
        element.location = qualifier.hasLocation() ? qualifier.layoutLocation : 0;
        out.push_back(std::move(element));
    }
    // Puts the table in location order, whatever order reflection reported; elements with equal
    // locations keep their reported order.
    std::stable_sort(out.begin(), out.end(),
                     [](const InputElement& a, const InputElement& b) { return a.location < b.location; });
    return true;
}
}

bool StageFromProfile(const char* profile, Stage& outStage)
{
    // The length test comes before the look at the third character, which a shorter string may not
    // have. Prefixes are matched in lower case only.
    if (!profile || std::strlen(profile) < 4 || profile[2] != '_')
        return false;
    static const struct { const char* prefix; Stage stage; } k_Table[] = {
        {"vs", Stage::Vertex}, {"ps", Stage::Pixel},  {"gs", Stage::Geometry},
        {"cs", Stage::Compute}, {"hs", Stage::Hull}, {"ds", Stage::Domain},
    };
    for (const auto& entry : k_Table)
        if (std::strncmp(profile, entry.prefix, 2) == 0)
        {
            outStage = entry.stage;
            return true;
        }
    return false;
}

bool StageFromFileName(const std::string& fileName, Stage& outStage)
{
    // "GBuffer_VS.hlsl" has the stem "GBuffer_VS"; its third character from the end is the
    // underscore, and "VS" becomes "vs_5_0" for StageFromProfile. The model number is only there
    // to complete the form.
    std::string stem = std::filesystem::path(fileName).stem().string();
    if (stem.size() < 4 || stem[stem.size() - 3] != '_')
        return false;
    std::string profile = stem.substr(stem.size() - 2);
    std::transform(profile.begin(), profile.end(), profile.begin(), [](unsigned char c) { return std::tolower(c); });
    profile += "_5_0";
    return StageFromProfile(profile.c_str(), outStage);
}

CompileResult CompileHlsl(const std::string& source, const std::string& sourceName, const std::string& entryPoint,
                          Stage stage)
{
    EnsureInitialized();
    CompileResult result;
    const EShLanguage language = Language(stage);
    const auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl |
                                                   EShMsgHlslOffsets);

    glslang::TShader shader(language);
    const char* text = source.c_str();
    const int length = static_cast<int>(source.size());
    const char* name = sourceName.c_str();
    // glslang keeps these pointers rather than copying the text, so the source, the name and the
    // locals must outlive the parse.
    shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    shader.setEntryPoint(entryPoint.c_str());
    shader.setSourceEntryPoint(entryPoint.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setHlslIoMapping(true);
    shader.setAutoMapLocations(true);
    shader.setDxPositionW(true); // SV_Position.w in a pixel shader is clip-space w, as on Direct3D
    // Direct3D numbers b, t, s and u registers separately, while SPIR-V bindings share one range,
    // so t0 and s0 would collide. Each kind is moved by its own shift: t3 lands on k_TextureShift
    // + 3. The three read-write kinds share a shift because they all come from u registers.
    shader.setShiftBinding(glslang::EResUbo, 0);
    shader.setShiftBinding(glslang::EResTexture, Detail::k_TextureShift);
    shader.setShiftBinding(glslang::EResSampler, Detail::k_SamplerShift);
    shader.setShiftBinding(glslang::EResUav, Detail::k_UavShift);
    shader.setShiftBinding(glslang::EResSsbo, Detail::k_UavShift);
    shader.setShiftBinding(glslang::EResImage, Detail::k_UavShift);

    Includer includer(std::filesystem::path(sourceName).parent_path());
    if (!shader.parse(GetDefaultResources(), 100, false, messages, includer))
    {
        result.messages = shader.getInfoLog();
        return result;
    }
    // Declared after the shader so that it is destroyed first; glslang requires a program to go
    // before the shaders linked into it.
    glslang::TProgram program;
    program.addShader(&shader);
    // mapIO applies the register shifts and assigns the locations, so it must run before the
    // inputs are reflected and SPIR-V is generated.
    if (!program.link(messages) || !program.mapIO())
    {
        result.messages = std::string(shader.getInfoLog()) + program.getInfoLog();
        return result;
    }

    Container container;
    container.stage = stage;
    if (stage == Stage::Vertex)
    {
        std::string error;
        if (!program.buildReflection(EShReflectionDefault | EShReflectionAllIOVariables) ||
            !InputSignature(program, container.inputs, error))
        {
            result.messages = sourceName + ": error: " + (error.empty() ? "cannot reflect inputs" : error) + "\n";
            return result;
        }
    }

    spv::SpvBuildLogger logger;
    glslang::SpvOptions options;
    options.disableOptimizer = false; // HLSL needs the legalisation passes
    glslang::GlslangToSpv(*program.getIntermediate(language), container.spirv, &logger, &options);
    std::string log = logger.getAllMessages();

    // Only the sampler table is kept from this pass. It also proves at compile time that the
    // SPIR-V can be cross-compiled, which Decode has to do again on loading.
    Detail::CrossResult cross;
    std::string error;
    if (container.spirv.empty() || !Detail::CrossCompile(stage, container.spirv, cross, error))
    {
        result.messages = log + sourceName + ": error: " + (error.empty() ? "no SPIR-V produced" : error) + "\n";
        return result;
    }
    container.samplers = std::move(cross.samplers);
    result.container = Write(container);
    // Messages may hold warnings after a success too, so callers must test ok and not whether this
    // is empty.
    result.messages = std::string(shader.getInfoLog()) + log;
    result.ok = true;
    return result;
}

CompileResult CompileHlslFile(const std::string& path, const std::string& entryPoint, Stage stage)
{
    std::string source;
    if (!ReadWholeFile(path, source))
        return {};
    return CompileHlsl(source, path, entryPoint, stage);
}
}
