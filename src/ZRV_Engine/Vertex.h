#pragma once

#include "ZRV_Engine/MathTypes.h"

namespace ZRV_CORE
{
// The static vertex of models and model files. The last two vectors belong to
// the shaders; the CPU only copies them.
struct Vertex
{
    Vector3 Position;
    Vector2 TexCoord;
    Vector3 Normal;
    Vector3 Tangent;
    Vector3 Binormal;
};
static_assert(sizeof(Vertex) == 56);

// Skinned vertices are the static vertex followed by these bytes.
constexpr unsigned k_SkinnedVertexSize = 88;
}
