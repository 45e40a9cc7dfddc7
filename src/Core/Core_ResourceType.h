#pragma once

namespace Vireo
{
// The kinds of loadable asset; scene files name them by these constant names.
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
}
