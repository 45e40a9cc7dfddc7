#include "ShaderContainer/ShaderCrossCompiler.h"

#include <spirv-tools/libspirv.h>

#include <spirv_glsl.hpp>

#include <regex>

namespace Vireo::ShaderContainer::Detail
{
namespace
{
std::string BlockName(uint32_t binding) { return "VireoCB" + std::to_string(binding); }
std::string CombinedName(uint32_t unit) { return "VireoTex" + std::to_string(unit); }

// The flattened block comes out as a plain uniform array; declaring it inside
// an anonymous std140 block keeps every access valid and gives it a binding.
bool BindFlattenedBlocks(std::string& glsl, const std::vector<std::pair<std::string, uint32_t>>& blocks,
                         std::string& error)
{
    for (const auto& [name, binding] : blocks)
    {
        std::regex declaration("uniform ([iu]?vec4) " + name + "\\[([0-9]+)\\];");
        std::smatch match;
        if (!std::regex_search(glsl, match, declaration))
        {
            error = "constant buffer b" + std::to_string(binding % k_SlotsPerStage) + " was not flattened";
            return false;
        }
        std::string block = "layout(binding = " + std::to_string(binding) + ", std140) uniform " + name +
                            "_Block { " + match[1].str() + " " + name + "[" + match[2].str() + "]; };";
        glsl.replace(match.position(0), match.length(0), block);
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
    if (result != SPV_SUCCESS)
        error = std::string("invalid SPIR-V: ") + (diagnostic && diagnostic->error ? diagnostic->error : "rejected");
    spvDiagnosticDestroy(diagnostic);
    return result == SPV_SUCCESS;
}

bool CrossCompile(Stage stage, const std::vector<uint32_t>& input, CrossResult& out, std::string& error)
{
    try
    {
        // SPIRV-Cross trusts its input; a module written to hurt must stop here.
        if (!ValidateSpirv(input, error))
            return false;
        std::vector<uint32_t> spirv = input;
        if (!MakeUniformBlocksFloat(spirv, error))
            return false;
        if (spirv.size() != input.size() && !ValidateSpirv(spirv, error))
            return false;
        spirv_cross::CompilerGLSL compiler(std::move(spirv));
        spirv_cross::CompilerGLSL::Options options;
        options.version = 450;
        options.es = false;
        options.vulkan_semantics = false;
        options.separate_shader_objects = true;
        options.enable_420pack_extension = true;
        compiler.set_common_options(options);

        const uint32_t base = static_cast<uint32_t>(stage) * k_SlotsPerStage;
        spirv_cross::ShaderResources resources = compiler.get_shader_resources();

        std::vector<std::pair<std::string, uint32_t>> blocks;
        for (const spirv_cross::Resource& buffer : resources.uniform_buffers)
        {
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
            compiler.set_name(buffer.base_type_id, BlockName(base + slot));
            compiler.flatten_buffer_block(buffer.id);
            blocks.emplace_back(BlockName(base + slot), base + slot);
        }

        for (const spirv_cross::Resource& buffer : resources.storage_buffers)
        {
            uint32_t binding = compiler.get_decoration(buffer.id, spv::DecorationBinding);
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
        }
        if (!resources.storage_images.empty())
        {
            error = "RWTexture resources are not supported";
            return false;
        }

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

        out.glsl = compiler.compile();
        if (!BindFlattenedBlocks(out.glsl, blocks, error))
            return false;
        for (SamplerBinding& binding : out.samplers)
        {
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
