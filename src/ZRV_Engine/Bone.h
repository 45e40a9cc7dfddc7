#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Math/Quaternion.h"

#include <cstddef>
#include <cstdint>

namespace ZRV_CORE
{
// One bone as stored in skeleton files (316 bytes, little-endian). Quaternions are (w, x, y, z).
struct Bone
{
    int32_t Parent = -1; // negative for none; lower than the bone's own index
    char Name[256] = {};
    Vector3 LocalTranslation;
    ZRV_Math::Quaternion LocalRotation;
    Vector3 OffsetTranslation;
    ZRV_Math::Quaternion OffsetRotation;
};
static_assert(sizeof(Bone) == 316);
static_assert(offsetof(Bone, LocalTranslation) == 260 && offsetof(Bone, OffsetTranslation) == 288 &&
              offsetof(Bone, OffsetRotation) == 300);
}
