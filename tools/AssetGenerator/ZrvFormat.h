#pragma once

// The engine's binary model, skeleton and animation files as plain records.
// Vertex, bone and key records are written byte for byte as laid out here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vireo::AssetGenerator
{
using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;

// 56 bytes. Tangent and bitangent are the two shader-defined vectors.
struct StaticVertex
{
    Float3 position{};
    Float2 uv{};
    Float3 normal{};
    Float3 tangent{};
    Float3 bitangent{};
};
static_assert(sizeof(StaticVertex) == 56);

// 88 bytes: the static vertex, then four bone weights and four bone indices
// (read by the skinned vertex shader as float4 and uint4).
struct SkinnedVertex
{
    StaticVertex base;
    Float4 weights{1, 0, 0, 0};
    std::array<uint32_t, 4> bones{};
};
static_assert(sizeof(SkinnedVertex) == 88);

struct Material
{
    Float3 diffuse{1, 1, 1};
    Float3 emissive{0, 0, 0};
    float opacity = 1;
    float emissiveIntensity = 1;
    // Texture names as the reader takes them: "?" then a path gives that
    // path; no white space inside a name.
    std::string diffuseMap;
    std::string normalMap;
    std::string unusedMap;
    std::string emissiveMap;
    std::string name; // the material key
};

struct Subset
{
    int32_t subsetId = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};
static_assert(sizeof(Subset) == 12);

// Subset i is drawn with material i; the vertices are a triangle list.
template <class Vertex>
struct Model
{
    std::vector<Material> materials;
    std::vector<Subset> subsets;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices; // static models only
};
using StaticModel = Model<StaticVertex>;
using SkinnedModel = Model<SkinnedVertex>;

struct Bone
{
    int32_t parent = -1; // lower than the bone's own index, or negative
    std::string name;    // at most 255 bytes
    Float3 localTranslation{};
    Float4 localRotation{1, 0, 0, 0}; // w, x, y, z
    Float3 offsetTranslation{};
    Float4 offsetRotation{1, 0, 0, 0}; // w, x, y, z
};
constexpr size_t k_BoneBytes = 316;

struct KeyFrame
{
    float time = 0;
    Float3 translation{};
    Float4 rotation{1, 0, 0, 0}; // w, x, y, z
};
static_assert(sizeof(KeyFrame) == 32);

// Track i drives bone i; keys in increasing time.
using Track = std::vector<KeyFrame>;

// Serialized files. Each returns false with a message when the record cannot
// be written in the format (a name with white space, a subset count that
// differs from the material count, a bone name too long, ...).
bool WriteStaticModel(const StaticModel& model, std::string& outBytes, std::string& error);
bool WriteSkinnedModel(const SkinnedModel& model, std::string& outBytes, std::string& error);
bool WriteSkeleton(const std::vector<Bone>& bones, std::string& outBytes, std::string& error);
bool WriteAnimation(const std::vector<Track>& tracks, std::string& outBytes, std::string& error);

// The header line every section starts with: "Label= N\n".
std::string HeaderLine(const std::string& label, uint64_t count);
}
