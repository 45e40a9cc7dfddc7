#pragma once

#include "ZRV_Engine/MathTypes.h"

#include <string>

namespace ZRV_Engine
{
// The material of one model subset, copied by value.
struct Material3D
{
    Vector3 Diffuse;
    Vector3 Emissive;
    float Opacity = 1.0f;
    float EmissiveIntensity = 1.0f;
    float Roughness = 0.0f;
    float Metallic = 0.0f;
    // Names in the renderer's texture table.
    std::string DiffuseMap;
    std::string NormalMap;
    std::string RoughnessMap;
    std::string MetallicMap;
    std::string EmissiveMap;
    // The key a scene assigns its own material under.
    std::string Name;
};
}
