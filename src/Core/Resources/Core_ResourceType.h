#pragma once

namespace Vireo
{
// The kinds of loadable asset; the value indexes the registry's per-kind tables
// and scene files name each kind by its registered constant name.
enum class ResourceType : int
{
    Animation = 0,
    Texture = 1,
    Material = 2,
    Model = 3,
    ParticleEmitter = 4,
    Skeleton = 5,
    Archetype = 6,
};

// Code that walks every kind walks the values 0 to k_ResourceTypeCount - 1.
constexpr int k_ResourceTypeCount = 7;

// The constant's name ("Texture"); "unknown" for a value outside the kinds.
const char* GetResourceTypeName(ResourceType type);
}
