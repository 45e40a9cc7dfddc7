#pragma once

#include "ZRV_Engine/Renderable.h"
#include "ZRV_Engine/RenderableType.h"

namespace ZRV_Engine
{
// The renderable registry: (type, handle) pairs. Pointers from GetRenderable
// stay valid only until the next add or remove of that type.
class ModelAPI
{
public:
    // The new handle, or -1 for a type without a store.
    int AddRenderable(RenderableType type);
    void RemoveRenderable(RenderableType type, int handle);
    // Null for a free or unknown handle.
    Renderable* GetRenderable(RenderableType type, int handle);
};
}
