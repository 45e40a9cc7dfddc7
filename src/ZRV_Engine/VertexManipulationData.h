#pragma once

#include "ZRV_Engine/MathTypes.h"

namespace ZRV_Engine
{
// One deformer: world position and strength.
struct VertexManipulationData
{
    Vector3 Position;
    float Strength = 0.0f;
};
static_assert(sizeof(VertexManipulationData) == 16);
}
