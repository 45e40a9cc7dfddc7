#pragma once

// The ".cso" container: what the build's shader compiler writes for one HLSL
// entry point and what the GPU layer reads back when a shader object is made.
//
// Binding map shared by the compiler and the GPU layer. Every Direct3D slot is
// per stage; OpenGL has one binding space, so each stage owns a range of 16:
//   stage index s: vertex 0, pixel 1, geometry 2, compute 3, hull 4, domain 5
//   cbuffer bN                      -> uniform block binding  s*16 + N   (N < 16)
//   StructuredBuffer tN             -> storage buffer binding s*16 + N   (N < 8)
//   RWStructuredBuffer uN           -> storage buffer binding s*16 + 8 + N (N < 8)
//   each (texture tN, sampler sM) pair a shader samples with, and each texture
//   it reads without a sampler      -> texture unit s*16 + k, k = index of the
//                                      pair in `samplers` among this stage's pairs
// The GPU layer binds, per draw, the view of texture slot `textureSlot` and
// the sampler object of slot `samplerSlot` to texture unit `unit`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vireo::ShaderContainer
{
enum class Stage : uint32_t
{
    Vertex = 0,
    Pixel = 1,
    Geometry = 2,
    Compute = 3,
    Hull = 4,
    Domain = 5,
};

constexpr uint32_t k_SlotsPerStage = 16;
constexpr uint32_t k_NoSampler = 0xFFFFFFFFu;

// Matches D3D_REGISTER_COMPONENT_TYPE.
enum class ComponentType : uint32_t
{
    Unknown = 0,
    UInt32 = 1,
    SInt32 = 2,
    Float32 = 3,
};

// One vertex-shader input, in declaration order; system values are not inputs.
struct InputElement
{
    std::string semanticName;
    uint32_t semanticIndex = 0;
    uint32_t mask = 0; // 1, 3, 7 or 15 for 1 to 4 components
    ComponentType componentType = ComponentType::Float32;
    uint32_t location = 0; // GLSL attribute location
};

struct SamplerBinding
{
    uint32_t unit = 0;                    // GL texture unit
    uint32_t textureSlot = 0;             // HLSL tN
    uint32_t samplerSlot = k_NoSampler;   // HLSL sM, or k_NoSampler for a plain fetch
    bool comparison = false;              // sampled with SampleCmp
};

struct Decoded
{
    Stage stage = Stage::Vertex;
    std::string glsl;                     // GLSL 4.50 with explicit bindings as above
    std::vector<InputElement> inputs;
    std::vector<SamplerBinding> samplers;
};

// Reads a container and cross-compiles its SPIR-V to GLSL. Returns false and
// fills `error` (when given) for a corrupt, truncated or unknown container.
bool Decode(const void* data, size_t size, Decoded& out, std::string* error = nullptr);

// The stored content of a container, before any cross-compilation.
struct Container
{
    Stage stage = Stage::Vertex;
    std::vector<uint32_t> spirv;
    std::vector<InputElement> inputs;
    std::vector<SamplerBinding> samplers;
};

// File layout, little-endian, every field 32-bit:
//   header  magic "VCSO", version, stage, spirv word count, input count,
//           sampler count, payload byte size, FNV-1a hash of the payload
//   payload inputs  {semantic index, mask, component type, location,
//                    name length, name bytes padded to 4}
//           samplers {unit, texture slot, sampler slot, comparison}
//           SPIR-V words
constexpr uint32_t k_Magic = 0x4F534356u; // "VCSO"
constexpr uint32_t k_Version = 1;
constexpr size_t k_HeaderSize = 32;

// Serializes a container in the layout above.
std::vector<uint8_t> Write(const Container& container);

// Parses and checks a container without cross-compiling it. Returns false and
// fills `error` (when given) for a corrupt, truncated or unknown container;
// `out` is then unspecified.
bool Read(const void* data, size_t size, Container& out, std::string* error = nullptr);

// True when the bytes start like a container (magic and version only).
bool LooksLikeContainer(const void* data, size_t size);
}
