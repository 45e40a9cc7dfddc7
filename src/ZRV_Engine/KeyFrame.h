#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Math/Quaternion.h"

namespace ZRV_CORE
{
// One key of a bone track as stored in animation files (32 bytes).
struct KeyFrame
{
    float Time = 0.0f;
    Vector3 Translation;
    ZRV_Math::Quaternion Rotation; // (w, x, y, z)
};
static_assert(sizeof(KeyFrame) == 32);
}
