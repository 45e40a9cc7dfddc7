/*
 * Vertex record pinned to 32 bytes: eight four-byte floats without padding.
 */
#pragma once

#include "ZRV_Engine/MathTypes.h"

namespace ZRV_Engine
{
struct ShardVertex
{
    Vector3 Position;
    Vector2 TexCoord;
    Vector3 Normal;
};
static_assert(sizeof(ShardVertex) == 32);
}
