/*
 * Turns one stage's SPIR-V into OpenGL GLSL in two phases. CrossCompile first validates the
 * module, lets MakeUniformBlocksFloat adjust its uniform blocks, then gives the resources their
 * mapped bindings and fixed names through SPIRV-Cross. Once compile() has produced text,
 * BindFlattenedBlocks and RewritePackedRecords look up those fixed names and patch in what the
 * library was not asked to write: bindings on flattened blocks and the HLSL packing of structured
 * buffers. The names given before compile() and the strings searched for after it must therefore
 * change together.
 */
#include "ShaderContainer/ShaderCrossCompiler.h"

#include <spirv-tools/libspirv.h>

#include <spirv_glsl.hpp>

#include <map>
#include <regex>

namespace Vireo::ShaderContainer::Detail
{
namespace
{
// These names are set before compile() and searched for after it. They hold only letters and
// digits, so they need no escaping inside a regular expression, and the number is the mapped
// binding: pixel register b2 is 16 + 2, so its block is VireoCB18.
std::string BlockName(uint32_t binding) { return "VireoCB" + std::to_string(binding); }
std::string CombinedName(uint32_t unit) { return "VireoTex" + std::to_string(unit); }

// The flattened block comes out as a plain uniform array; declaring it inside
// an anonymous std140 block keeps every access valid and gives it a binding.
bool BindFlattenedBlocks(std::string& glsl, const std::vector<std::pair<std::string, uint32_t>>& blocks,
                         std::string& error)
{
    for (const auto& [name, binding] : blocks)
    {
        // Matches text such as "uniform vec4 VireoCB18[3];". The ivec4 and uvec4 forms come from
        // blocks made of one integer type, which the float pass leaves alone. The bracket straight
        // after the name keeps VireoCB1 from matching VireoCB18.
        std::regex declaration("uniform ([iu]?vec4) " + name + "\\[([0-9]+)\\];");
        std::smatch match;
        if (!std::regex_search(glsl, match, declaration))
        {
            // The modulo turns the mapped binding back into the register the shader author wrote:
            // 18 is reported as b2.
            error = "constant buffer b" + std::to_string(binding % k_SlotsPerStage) + " was not flattened";
            return false;
        }
        // Built before the replace below, because the match refers into the text that the replace
        // changes.
        std::string block = "layout(binding = " + std::to_string(binding) + ", std140) uniform " + name +
                            "_Block { " + match[1].str() + " " + name + "[" + match[2].str() + "]; };";
        glsl.replace(match.position(0), match.length(0), block);
    }
    return true;
}

// A structured-buffer element as HLSL packs it: members 4-byte aligned, one after the other.
struct PackedRecord
{
    // The mapped GL binding, not the HLSL register; the suffix is the same number as text.
    uint32_t binding = 0;
    std::string suffix;
    // Buffers with the same element type share one record name, so its number can differ from this
    // buffer's suffix.
    std::string recordName;
    // Element size in 32-bit words, by which the loader multiplies the element index.
    uint32_t words = 0;
    struct Member
    {
        std::string name;
        // Offset from the start of the element, counted in words.
        uint32_t word;
        spirv_cross::SPIRType::BaseType base;
        uint32_t count;
    };
    std::vector<Member> members;
};

std::string WordVector(const PackedRecord& record, const PackedRecord::Member& member)
{
    // Builds the expression that reads one member, where w is the loader's local holding the
    // element's first word. A float2 at word 1 of binding 18 becomes
    // uintBitsToFloat(uvec2(VireoSB18.VireoWords[w + 1u], VireoSB18.VireoWords[w + 2u])).
    const std::string words = "VireoSB" + record.suffix + ".VireoWords";
    std::string list;
    for (uint32_t c = 0; c < member.count; ++c)
        list += (c ? ", " : "") + words + "[w + " + std::to_string(member.word + c) + "u]";
    const std::string n = std::to_string(member.count);
    const std::string raw = member.count == 1 ? list : "uvec" + n + "(" + list + ")";
    switch (member.base)
    {
    case spirv_cross::SPIRType::Float:
        return "uintBitsToFloat(" + raw + ")";
    case spirv_cross::SPIRType::Int:
        return (member.count == 1 ? std::string("int") : "ivec" + n) + "(" + raw + ")";
    // The words are already uint, and the planner admits no base type besides float, int and uint.
    default:
        return raw;
    }
}

// Decides how a structured buffer's element is laid out. Elements whose GLSL
// (std430) layout already matches HLSL stay as they are; read-only ones that
// differ are read word by word; anything else is refused.
bool PlanPackedRecord(spirv_cross::CompilerGLSL& compiler, const spirv_cross::Resource& buffer, uint32_t binding,
                      std::map<uint32_t, std::string>& recordNames, std::vector<PackedRecord>& records,
                      std::string& error)
{
    using spirv_cross::SPIRType;
    const SPIRType& block = compiler.get_type(buffer.base_type_id);
    // A block that is not one single array has no element to repack and is left as it is, as is a
    // lone member that is no array.
    if (block.member_types.size() != 1)
        return true;
    const SPIRType& array = compiler.get_type(block.member_types[0]);
    if (array.array.empty())
        return true;
    const SPIRType& element = compiler.get_type(array.parent_type);
    const uint32_t stride = compiler.type_struct_member_array_stride(block, 0);
    const std::string where = "structured buffer (binding " + std::to_string(binding) + ")";
    // Accepts 32-bit scalars and vectors, the member shapes that WordVector can assemble from
    // whole words.
    const auto plain = [](const SPIRType& type) {
        return (type.basetype == SPIRType::Float || type.basetype == SPIRType::Int ||
                type.basetype == SPIRType::UInt) &&
               type.width == 32 && type.columns == 1 && type.array.empty();
    };
    PackedRecord record;
    record.binding = binding;
    record.suffix = std::to_string(binding);
    if (element.basetype != SPIRType::Struct)
    {
        if (plain(element) && stride == element.vecsize * 4)
            return true;
        // The loader fills a record member by member, so it has nothing to offer a bare element
        // whose stride differs.
        error = where + ": an element of this type has another layout in GLSL; wrap it in a struct";
        return false;
    }
    // Walks the members as HLSL packs them and compares each place with the offset in the module.
    // For a float followed by a float3, the second member packs at word 1, byte 4; if the module
    // has it at byte 16, same turns false and the element needs repacking to 4 words.
    uint32_t word = 0;
    bool same = true;
    for (uint32_t i = 0; i < element.member_types.size(); ++i)
    {
        const SPIRType& member = compiler.get_type(element.member_types[i]);
        if (!plain(member))
        {
            // All ones marks a member the loader cannot build; it is checked again after the loop.
            word = ~0u;
            break;
        }
        same = same && compiler.type_struct_member_offset(element, i) == word * 4;
        record.members.push_back({"VireoM" + std::to_string(i), word, member.basetype, member.vecsize});
        word += member.vecsize;
    }
    // The stride has to agree too: members may all sit at packed offsets while the element carries
    // padding at its end.
    if (word != ~0u && same && stride == word * 4)
        return true;
    if (word == ~0u)
    {
        error = where + ": members that are records, arrays or matrices are not supported";
        return false;
    }
    // The loader returns a copy of the element, which serves reads but could not carry a write
    // back to the buffer.
    if (!compiler.get_buffer_block_flags(buffer.id).get(spv::DecorationNonWritable))
    {
        error = where + ": a writable element must have the same layout in HLSL and GLSL (16-byte aligned members)";
        return false;
    }
    record.words = word;
    // Two buffers of the same struct refer to one type id. Naming it a second time would rename
    // the record the first buffer's plan already relies on, so the first name is kept and reused.
    auto named = recordNames.find(element.self);
    if (named == recordNames.end())
    {
        named = recordNames.emplace(element.self, "VireoRecord" + record.suffix).first;
        compiler.set_name(element.self, named->second);
        for (uint32_t i = 0; i < element.member_types.size(); ++i)
            compiler.set_member_name(element.self, i, "VireoM" + std::to_string(i));
    }
    record.recordName = named->second;
    // The instance, block and member names make an access come out as VireoSB18.VireoWords[...],
    // the form RewritePackedRecords searches for.
    compiler.set_name(buffer.id, "VireoSB" + record.suffix);
    compiler.set_name(buffer.base_type_id, "VireoSB" + record.suffix + "_Block");
    compiler.set_member_name(buffer.base_type_id, 0, "VireoWords");
    records.push_back(std::move(record));
    return true;
}

// Reads of a packed buffer go through a loader that gathers the element's words.
bool RewritePackedRecords(std::string& glsl, const std::vector<PackedRecord>& records, std::string& error)
{
    for (const PackedRecord& record : records)
    {
        const std::string instance = "VireoSB" + record.suffix;
        const std::string access = instance + ".VireoWords";
        const std::string member = record.recordName + " VireoWords[];";
        const size_t declaration = glsl.find(member);
        const std::string end = "} " + instance + ";";
        if (declaration == std::string::npos || glsl.find(end, declaration) == std::string::npos)
        {
            error = "structured buffer (binding " + std::to_string(record.binding) + ") could not be repacked";
            return false;
        }
        // Only the declared element type changes here; the accesses that follow still index by
        // element until the loop below rewrites them.
        glsl.replace(declaration, member.size(), "uint VireoWords[];");

        std::string out;
        // Scanning starts behind the block's closing line, so the declaration itself is copied
        // unchanged.
        size_t at = glsl.find(end) + end.size();
        out.append(glsl, 0, at);
        while (at < glsl.size())
        {
            const size_t hit = glsl.find(access, at);
            if (hit == std::string::npos)
            {
                out.append(glsl, at, std::string::npos);
                break;
            }
            out.append(glsl, at, hit - at);
            size_t next = hit + access.size();
            if (glsl.compare(next, 9, ".length()") == 0)
            {
                // The array now counts words, so its length is divided by the element size: 12
                // words with 4 per element give 3 elements.
                out += "int(uint(" + access + ".length()) / " + std::to_string(record.words) + "u)";
                at = next + 9;
                continue;
            }
            // Without an index there is no single element to load, so passing the array itself is
            // refused.
            if (next >= glsl.size() || glsl[next] != '[')
            {
                error = "structured buffer (binding " + std::to_string(record.binding) + ") is used as a whole";
                return false;
            }
            // Counts brackets to find the end of the index, since the index may hold brackets of
            // its own, as in VireoWords[a[2]].
            int depth = 0;
            size_t close = next;
            for (; close < glsl.size(); ++close)
            {
                depth += glsl[close] == '[' ? 1 : glsl[close] == ']' ? -1 : 0;
                if (depth == 0)
                    break;
            }
            if (close >= glsl.size())
            {
                error = "structured buffer (binding " + std::to_string(record.binding) + ") could not be repacked";
                return false;
            }
            // "VireoSB18.VireoWords[i + 1u].VireoM0" turns into "VireoLoad18(i + 1u).VireoM0"; the
            // member selection still works because the loader returns the whole record.
            out += "VireoLoad" + record.suffix + "(" + glsl.substr(next + 1, close - next - 1) + ")";
            at = close + 1;
        }
        glsl = std::move(out);

        std::string loader = "\n" + record.recordName + " VireoLoad" + record.suffix + "(uint i)\n{\n    uint w = i * " +
                             std::to_string(record.words) + "u;\n    " + record.recordName + " r;\n";
        for (const PackedRecord::Member& m : record.members)
            loader += "    r." + m.name + " = " + WordVector(record, m) + ";\n";
        loader += "    return r;\n}\n";
        // Inserted after the accesses have been rewritten, as the loader's own word reads would
        // otherwise be turned into calls to itself. Its place right behind the block puts it after
        // the record and buffer it uses and ahead of the code that follows.
        glsl.insert(glsl.find(end) + end.size(), loader);
    }
    return true;
}
}

bool ValidateSpirv(const std::vector<uint32_t>& spirv, std::string& error)
{
    // The context only holds grammar tables; validation does not change it.
    static const spv_context s_Context = spvContextCreate(SPV_ENV_UNIVERSAL_1_0);
    spv_const_binary_t binary{spirv.data(), spirv.size()};
    spv_diagnostic diagnostic = nullptr;
    const spv_result_t result = spvValidate(s_Context, &binary, &diagnostic);
    // The message is copied into the string before the diagnostic that owns it is destroyed.
    if (result != SPV_SUCCESS)
        error = std::string("invalid SPIR-V: ") + (diagnostic && diagnostic->error ? diagnostic->error : "rejected");
    spvDiagnosticDestroy(diagnostic);
    return result == SPV_SUCCESS;
}

bool CrossCompile(Stage stage, const std::vector<uint32_t>& input, CrossResult& out, std::string& error)
{
    // SPIRV-Cross reports what it cannot express by throwing; the handler below turns that into a
    // message and false. On failure the output may already hold some samplers or unpatched GLSL.
    try
    {
        // SPIRV-Cross trusts its input; a module written to hurt must stop here.
        if (!ValidateSpirv(input, error))
            return false;
        // The pass edits a copy, and the untouched input gives the length to compare with. A
        // module whose length changed is validated again before SPIRV-Cross parses it.
        std::vector<uint32_t> spirv = input;
        if (!MakeUniformBlocksFloat(spirv, error))
            return false;
        if (spirv.size() != input.size() && !ValidateSpirv(spirv, error))
            return false;
        spirv_cross::CompilerGLSL compiler(std::move(spirv));
        spirv_cross::CompilerGLSL::Options options;
        options.version = 450;
        options.es = false;
        // Plain OpenGL has no separate texture and sampler objects, which is why the combined
        // pairs are built further down.
        options.vulkan_semantics = false;
        options.separate_shader_objects = true;
        options.enable_420pack_extension = true;
        compiler.set_common_options(options);

        // First binding of this stage's range, for example 16 for pixel and 48 for compute.
        const uint32_t base = static_cast<uint32_t>(stage) * k_SlotsPerStage;
        spirv_cross::ShaderResources resources = compiler.get_shader_resources();

        std::vector<std::pair<std::string, uint32_t>> blocks;
        for (const spirv_cross::Resource& buffer : resources.uniform_buffers)
        {
            // Constant buffers carry no register shift, so the decoration is the bN number itself.
            uint32_t slot = compiler.get_decoration(buffer.id, spv::DecorationBinding);
            if (slot >= k_ConstantBufferSlots)
            {
                error = "constant buffer register b" + std::to_string(slot) + " is out of range";
                return false;
            }
            for (const auto& block : blocks)
                if (block.second == base + slot)
                {
                    // Globals outside any cbuffer land in "$Global" at b0.
                    error = "two constant buffers share register b" + std::to_string(slot);
                    return false;
                }
            // The flattened array takes the name of the block type, hence the name goes on the
            // type id while the flattening goes on the variable.
            compiler.set_name(buffer.base_type_id, BlockName(base + slot));
            compiler.flatten_buffer_block(buffer.id);
            blocks.emplace_back(BlockName(base + slot), base + slot);
        }

        std::map<uint32_t, std::string> recordNames;
        std::vector<PackedRecord> packed;
        for (const spirv_cross::Resource& buffer : resources.storage_buffers)
        {
            uint32_t binding = compiler.get_decoration(buffer.id, spv::DecorationBinding);
            // In the pixel stage t2 arrives as 102 and maps to 16 + 2 = 18, while u1 arrives as
            // 301 and maps to 16 + 8 + 1 = 25.
            uint32_t mapped = 0;
            if (binding >= k_UavShift && binding < k_UavShift + k_StructuredBufferSlots)
                mapped = base + k_StructuredBufferSlots + (binding - k_UavShift);
            else if (binding >= k_TextureShift && binding < k_TextureShift + k_StructuredBufferSlots)
                mapped = base + (binding - k_TextureShift);
            else
            {
                error = "structured buffer register out of range (binding " + std::to_string(binding) + ")";
                return false;
            }
            compiler.set_decoration(buffer.id, spv::DecorationBinding, mapped);
            if (!PlanPackedRecord(compiler, buffer, mapped, recordNames, packed, error))
                return false;
        }
        if (!resources.storage_images.empty())
        {
            error = "RWTexture resources are not supported";
            return false;
        }

        // The dummy has to exist before the pairs are built, so that textures read without a
        // sampler get one to pair with. The result is 0 when no such read occurs.
        uint32_t dummySampler = compiler.build_dummy_sampler_for_combined_images();
        compiler.build_combined_image_samplers();
        const auto& combined = compiler.get_combined_image_samplers();
        if (combined.size() > k_SlotsPerStage)
        {
            error = "more than " + std::to_string(k_SlotsPerStage) + " texture/sampler pairs in one stage";
            return false;
        }
        out.samplers.clear();
        for (size_t k = 0; k < combined.size(); ++k)
        {
            const spirv_cross::CombinedImageSampler& pair = combined[k];
            SamplerBinding binding;
            // The unit follows the pair's position, not its registers: the third pair of a pixel
            // shader gets unit 18 whatever its tN and sM are.
            binding.unit = base + static_cast<uint32_t>(k);
            uint32_t texture = compiler.get_decoration(pair.image_id, spv::DecorationBinding);
            if (texture < k_TextureShift || texture >= k_SamplerShift)
            {
                error = "texture register out of range (binding " + std::to_string(texture) + ")";
                return false;
            }
            binding.textureSlot = texture - k_TextureShift;
            if (dummySampler != 0 && pair.sampler_id == dummySampler)
                binding.samplerSlot = k_NoSampler;
            else
            {
                uint32_t sampler = compiler.get_decoration(pair.sampler_id, spv::DecorationBinding);
                if (sampler < k_SamplerShift || sampler >= k_UavShift)
                {
                    error = "sampler register out of range (binding " + std::to_string(sampler) + ")";
                    return false;
                }
                binding.samplerSlot = sampler - k_SamplerShift;
            }
            compiler.set_name(pair.combined_id, CombinedName(binding.unit));
            compiler.set_decoration(pair.combined_id, spv::DecorationBinding, binding.unit);
            out.samplers.push_back(binding);
        }

        // Names and bindings must all be set by now, since they are fixed in the text from here
        // on.
        out.glsl = compiler.compile();
        if (!BindFlattenedBlocks(out.glsl, blocks, error) || !RewritePackedRecords(out.glsl, packed, error))
            return false;
        for (SamplerBinding& binding : out.samplers)
        {
            // The GLSL sampler type shows whether a pair is used for depth comparison, so this can
            // be filled in only after compile(). The semicolon keeps VireoTex1 from matching
            // VireoTex18.
            std::regex shadow("uniform sampler[0-9A-Za-z]*Shadow " + CombinedName(binding.unit) + ";");
            binding.comparison = std::regex_search(out.glsl, shadow);
        }
        return true;
    }
    catch (const std::exception& e)
    {
        error = std::string("cannot cross-compile to GLSL: ") + e.what();
        return false;
    }
}
}
