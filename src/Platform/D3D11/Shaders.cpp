/*
 * Turns shader bytecode into linked GL programs, and input element descriptions into vertex array
 * objects. Both paths begin in DecodeBytecode, which recognises a tagged GLSL form by its first
 * bytes and passes other input to the container decoder if the build has one. BuildProgram then
 * checks stage and slots before compiling, while InputLayout::Create matches the vertex shader's
 * inputs to the caller's elements. MakeGlslBytecode and ReadGlslForm must agree field for field,
 * so a change to one needs the same change in the other.
 */
#include "D3D11/Shaders.h"

#include "D3D11/Formats.h"
#include "D3D11/TestHooks.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace Vireo::D3D11
{
namespace
{
using ShaderContainer::Decoded;
using ShaderContainer::Stage;

// There is no terminating null, so sizeof gives exactly the 8 bytes that are written and compared.
constexpr char k_GlslMagic[8] = {'V', 'G', 'L', 'S', 'L', '-', 'T', '1'};

// Little helpers for the GLSL test form: length-prefixed fields, each read
// checked against the end of the bytes.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Bytes go out in the machine's own order, and Reader::U32 copies them back the same way.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Writes the length and then the characters without a null: "POSITION" takes 4 + 8 bytes.
void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    PutU32(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Walks the bytes with a failure flag that stays false once a read has run short. Callers can
// therefore read several fields in a row and test ok afterwards; values read after a failure mean
// nothing.
struct Reader
{
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;

    uint32_t U32()
    {
        if (end - at < 4)
            return ok = false, 0;
        uint32_t value;
        std::memcpy(&value, at, 4);
        at += 4;
        return value;
    }
    std::string Text()
    {
        const uint32_t size = U32();
        // The length is compared with the bytes left before the string is built, so an oversized
        // length fails without a large allocation.
        if (!ok || uint64_t(end - at) < size)
            return ok = false, std::string();
        std::string text(reinterpret_cast<const char*>(at), size);
        at += size;
        return text;
    }
};

// The caller must have matched the magic already, since reading starts right behind it. On failure
// the output may be partly filled.
bool ReadGlslForm(const uint8_t* data, size_t length, Decoded& out)
{
    Reader in{data + sizeof k_GlslMagic, data + length};
    out.stage = Stage(in.U32());
    out.glsl = in.Text();
    const uint32_t inputs = in.U32();
    // The cap of 64 bounds the work for a corrupt count; the final check then rejects such a count
    // instead of accepting a shortened list.
    for (uint32_t i = 0; in.ok && i < inputs && i < 64; ++i)
    {
        ShaderContainer::InputElement element;
        element.semanticName = in.Text();
        element.semanticIndex = in.U32();
        element.mask = in.U32();
        element.componentType = ShaderContainer::ComponentType(in.U32());
        element.location = in.U32();
        out.inputs.push_back(std::move(element));
    }
    const uint32_t samplers = in.U32();
    for (uint32_t i = 0; in.ok && i < samplers && i < 64; ++i)
    {
        ShaderContainer::SamplerBinding binding;
        binding.unit = in.U32();
        binding.textureSlot = in.U32();
        binding.samplerSlot = in.U32();
        binding.comparison = in.U32() != 0;
        out.samplers.push_back(binding);
    }
    // Leftover bytes count as corruption. The upper limit on the stage also keeps the array index
    // in StageName within range.
    return in.ok && inputs <= 64 && samplers <= 64 && in.at == in.end && uint32_t(out.stage) <= uint32_t(Stage::Domain);
}

GLenum ToGlStage(Stage stage)
{
    switch (stage)
    {
    case Stage::Vertex: return GL_VERTEX_SHADER;
    case Stage::Pixel: return GL_FRAGMENT_SHADER;
    case Stage::Geometry: return GL_GEOMETRY_SHADER;
    case Stage::Compute: return GL_COMPUTE_SHADER;
    case Stage::Hull: return GL_TESS_CONTROL_SHADER;
    case Stage::Domain: return GL_TESS_EVALUATION_SHADER;
    }
    return GL_VERTEX_SHADER;
}

const char* StageName(Stage stage)
{
    // Indexed by the numeric value of Stage, so the order here must follow the enumerators.
    static const char* names[] = {"vertex", "pixel", "geometry", "compute", "hull", "domain"};
    return names[uint32_t(stage)];
}

// Tells whether the shader should receive raw integers. Normalized formats are excluded because GL
// converts them to floating point on fetch.
bool IsIntegerFormat(const FormatInfo& format)
{
    return format.vertexType == GL_INT || format.vertexType == GL_UNSIGNED_INT ||
           (format.Has(k_FormatInteger) && !format.vertexNormalized);
}
}

std::vector<uint8_t> MakeGlslBytecode(const ShaderContainer::Decoded& shader)
{
    std::vector<uint8_t> out(k_GlslMagic, k_GlslMagic + sizeof k_GlslMagic);
    PutU32(out, uint32_t(shader.stage));
    PutText(out, shader.glsl);
    PutU32(out, uint32_t(shader.inputs.size()));
    for (const auto& input : shader.inputs)
    {
        PutText(out, input.semanticName);
        PutU32(out, input.semanticIndex);
        PutU32(out, input.mask);
        PutU32(out, uint32_t(input.componentType));
        PutU32(out, input.location);
    }
    PutU32(out, uint32_t(shader.samplers.size()));
    for (const auto& sampler : shader.samplers)
    {
        PutU32(out, sampler.unit);
        PutU32(out, sampler.textureSlot);
        PutU32(out, sampler.samplerSlot);
        PutU32(out, sampler.comparison ? 1 : 0);
    }
    return out;
}

bool DecodeBytecode(const void* bytecode, size_t length, Decoded& out, std::string& error)
{
    // Clears results from earlier use. After a failure the contents are not meaningful, so callers
    // must check the return value first.
    out = Decoded();
    if (!bytecode || length == 0)
    {
        error = "no bytecode";
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(bytecode);
    // The length is tested first so that memcmp does not read past a short input.
    if (length >= sizeof k_GlslMagic && std::memcmp(bytes, k_GlslMagic, sizeof k_GlslMagic) == 0)
    {
        if (ReadGlslForm(bytes, length, out))
            return true;
        error = "corrupt GLSL shader form";
        return false;
    }
#ifdef VIREO_HAS_SHADER_CONTAINER
    return ShaderContainer::Decode(bytecode, length, out, &error);
#else
    error = "this build has no shader container decoder";
    return false;
#endif
}

// Decodes, checks and links, and writes to out just on success, so a failed build leaves the
// caller's program untouched. Refusals return E_INVALIDARG, and most also print a reason to
// stderr.
HRESULT BuildProgram(const void* bytecode, size_t length, Stage stage, ShaderProgram& out)
{
    Decoded decoded;
    std::string error;
    if (!DecodeBytecode(bytecode, length, decoded, error))
    {
        std::fprintf(stderr, "D3D11: %s shader refused: %s\n", StageName(stage), error.c_str());
        return E_INVALIDARG;
    }
    if (decoded.stage != stage)
    {
        std::fprintf(stderr, "D3D11: a %s shader was given to the %s stage\n", StageName(decoded.stage),
                     StageName(stage));
        return E_INVALIDARG;
    }
    // Texture units are handed out in blocks of k_SlotsPerStage, one block per stage, so the
    // quotient must equal the stage's number; stage 2 starts at unit 2 * k_SlotsPerStage. The
    // texture and sampler slots must also fit Direct3D's slot ranges, except that k_NoSampler is
    // allowed.
    for (const auto& sampler : decoded.samplers)
        if (sampler.unit / ShaderContainer::k_SlotsPerStage != uint32_t(stage) ||
            sampler.textureSlot >= D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT ||
            (sampler.samplerSlot != ShaderContainer::k_NoSampler &&
             sampler.samplerSlot >= D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT))
            return E_INVALIDARG;
    const char* source = decoded.glsl.c_str();
    // Compiles and links a separable program for one stage in a single call. It returns 0 when no
    // program could be made; linked then stays GL_FALSE and both kinds of failure share the branch
    // below.
    const GLuint program = glCreateShaderProgramv(ToGlStage(stage), 1, &source);
    GLint linked = GL_FALSE;
    if (program)
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char log[4096] = {};
        if (program)
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "D3D11: %s shader failed to compile:\n%s\n", StageName(stage), log);
        // Deleting program 0 is ignored by GL, so this needs no test.
        glDeleteProgram(program);
        return E_INVALIDARG;
    }
    out.program = program;
    out.stage = stage;
    out.samplers = std::move(decoded.samplers);
    out.inputs = std::move(decoded.inputs);
    return S_OK;
}

// Validates the elements, matches them to the shader's inputs and builds the vertex array last, so
// the error returns have no GL object to free.
HRESULT InputLayout::Create(Device& device, const D3D11_INPUT_ELEMENT_DESC* elements, UINT numElements,
                            const void* bytecode, SIZE_T length, InputLayout** outLayout)
{
    if ((numElements && !elements) || numElements > 32)
        return E_INVALIDARG;
    Decoded shader;
    std::string error;
    if (!DecodeBytecode(bytecode, length, shader, error) || shader.stage != Stage::Vertex)
        return E_INVALIDARG;

    struct Placed
    {
        const FormatInfo* format;
        UINT offset;
    };
    std::vector<Placed> placed(numElements);
    // Holds where the last listed element of each slot ends, which is where an appended element
    // goes.
    UINT slotEnd[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (UINT i = 0; i < numElements; ++i)
    {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
        const FormatInfo* format = FindFormat(e.Format);
        if (!e.SemanticName || !format || !format->vertexType || e.InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT)
            return E_INVALIDARG;
        if (e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA && e.InputSlotClass != D3D11_INPUT_PER_INSTANCE_DATA)
            return E_INVALIDARG;
        if (e.InputSlotClass == D3D11_INPUT_PER_VERTEX_DATA && e.InstanceDataStepRate != 0)
            return E_INVALIDARG;
        UINT offset = e.AlignedByteOffset;
        // Rounds up to a multiple of 4: a slot that ends at byte 14 continues at 16, and one that
        // ends at 12 stays at 12.
        if (offset == D3D11_APPEND_ALIGNED_ELEMENT)
            offset = (slotEnd[e.InputSlot] + 3) & ~3u;
        if (offset > 2048)
            return E_INVALIDARG;
        // Explicit offsets move the end as well, so an append follows the element listed before it
        // in the slot, even if another one reaches further.
        slotEnd[e.InputSlot] = offset + format->bytes;
        placed[i] = {format, offset};
    }

    // Every input the shader reads needs an element of the same semantic.
    std::vector<int> elementOfInput(shader.inputs.size(), -1);
    for (size_t k = 0; k < shader.inputs.size(); ++k)
    {
        const auto& input = shader.inputs[k];
        // Semantic names match without regard to case. The loop does not stop at a match, so among
        // duplicates the last element wins; elements the shader does not read are ignored.
        for (UINT i = 0; i < numElements; ++i)
            if (strcasecmp(elements[i].SemanticName, input.semanticName.c_str()) == 0 &&
                elements[i].SemanticIndex == input.semanticIndex)
                elementOfInput[k] = int(i);
        if (elementOfInput[k] < 0)
        {
            std::fprintf(stderr, "D3D11: input layout lacks the shader input %s%u\n", input.semanticName.c_str(),
                         input.semanticIndex);
            return E_INVALIDARG;
        }
    }
    // A null result pointer asks for validation alone, and S_FALSE reports that it passed without
    // creating anything.
    if (!outLayout)
        return S_FALSE;

    device.MakeCurrent();
    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    uint32_t slotMask = 0;
    for (size_t k = 0; k < shader.inputs.size(); ++k)
    {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[elementOfInput[k]];
        const Placed& p = placed[elementOfInput[k]];
        const GLuint location = shader.inputs[k].location;
        glEnableVertexArrayAttrib(vertexArray, location);
        if (IsIntegerFormat(*p.format))
            glVertexArrayAttribIFormat(vertexArray, location, p.format->components, p.format->vertexType, p.offset);
        else
            glVertexArrayAttribFormat(vertexArray, location, p.format->components, p.format->vertexType,
                                      p.format->vertexNormalized ? GL_TRUE : GL_FALSE, p.offset);
        // The binding index equals the input slot, so a vertex buffer for slot n has to be bound
        // at binding n.
        glVertexArrayAttribBinding(vertexArray, location, e.InputSlot);
        // The divisor belongs to the binding, so it governs each attribute fed from that slot. A
        // rate of 2 advances the data every second instance.
        if (e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA)
            glVertexArrayBindingDivisor(vertexArray, e.InputSlot, e.InstanceDataStepRate);
        // Records the slots the shader really reads: inputs from slots 0 and 2 give a mask of 5.
        slotMask |= 1u << e.InputSlot;
    }
    *outLayout = new InputLayout(device, vertexArray, slotMask);
    return S_OK;
}

InputLayout::~InputLayout()
{
    m_Device->MakeCurrent();
    // GL can reuse the name for a new vertex array, so the device context drops it before the
    // deletion.
    m_Device->Context().ForgetVertexArray(m_VertexArray);
    glDeleteVertexArrays(1, &m_VertexArray);
}
}
