#pragma once

// Internal to the shader container library: SPIR-V from our HLSL compiler to
// GLSL 4.50 under the binding map of ShaderContainer.h.

#include "ShaderContainer/ShaderContainer.h"

namespace Vireo::ShaderContainer::Detail
{
// Binding offsets the HLSL compiler adds per register class, so that tN, sN,
// bN and uN stay apart in the SPIR-V until the cross-compiler maps them.
constexpr uint32_t k_TextureShift = 100;
constexpr uint32_t k_SamplerShift = 200;
constexpr uint32_t k_UavShift = 300;
constexpr uint32_t k_ConstantBufferSlots = 16;
constexpr uint32_t k_StructuredBufferSlots = 8;

struct CrossResult
{
    std::string glsl;
    std::vector<SamplerBinding> samplers;
};

// Checks a module against the SPIR-V rules; false with the validator's message.
bool ValidateSpirv(const std::vector<uint32_t>& spirv, std::string& error);

// Returns false with a message when the SPIR-V is invalid, cannot be expressed in GLSL or
// breaks the binding map (slot out of range, too many texture pairs).
bool CrossCompile(Stage stage, const std::vector<uint32_t>& spirv, CrossResult& out, std::string& error);

// Rewrites every uniform block that mixes integer and float members so that
// its integer members are stored as floats and bit-cast on load. The block
// then flattens to one vec4 array, which keeps Direct3D packing byte for byte.
bool MakeUniformBlocksFloat(std::vector<uint32_t>& spirv, std::string& error);
}
