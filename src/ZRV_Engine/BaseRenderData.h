#pragma once

#include "ZRV_Engine/Renderable.h"

#include <vector>

namespace ZRV_CORE
{
// Base of the renderable stores: the handle table scheme.
class BaseRenderData
{
public:
    virtual ~BaseRenderData() = default;
    virtual void Destroy() {}

protected:
    // Takes the lowest free entry (-1) of the table for the dense index, else
    // appends one; the table never shrinks.
    static unsigned AddHandleIndex(std::vector<int>& handles, unsigned denseIndex);
    static void SetIdentity(ZRV_Engine::Renderable& object, ZRV_Engine::RenderableType type, int handle)
    {
        object.m_Type = type;
        object.m_Handle = handle;
    }
};
}
