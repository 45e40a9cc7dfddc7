/*
 * Sends each call to one of three separate stores, chosen by renderable type. A handle therefore
 * means something only together with the type it was added under.
 */
#include "ZRV_Engine/RenderGlobalData.h"

namespace ZRV_CORE
{
using namespace ZRV_Engine;

int RenderGlobalData::AddRenderable(RenderableType type)
{
    switch (type)
    {
    case rt_SkyBox:
        return m_SkyBox.Add(type);
    case rt_ModelUI:
        return m_ModelUI.Add(type);
    case rt_TextObject:
        return m_TextObject.Add(type);
    default:
        // No store takes this type, so nothing is added; callers must check for -1 before using
        // the result as a handle.
        return -1;
    }
}

void RenderGlobalData::RemoveRenderable(RenderableType type, int handle)
{
    switch (type)
    {
    case rt_SkyBox:
        m_SkyBox.Remove(handle);
        break;
    case rt_ModelUI:
        m_ModelUI.Remove(handle);
        break;
    case rt_TextObject:
        m_TextObject.Remove(handle);
        break;
    default:
        break;
    }
}

Renderable* RenderGlobalData::GetRenderable(RenderableType type, int handle)
{
    switch (type)
    {
    case rt_SkyBox:
        return m_SkyBox.Get(handle);
    case rt_ModelUI:
        return m_ModelUI.Get(handle);
    case rt_TextObject:
        return m_TextObject.Get(handle);
    default:
        // A type without a store gives null, so test the result before use.
        return nullptr;
    }
}

void RenderGlobalData::Destroy()
{
    m_SkyBox.Clear();
    m_ModelUI.Clear();
    m_TextObject.Clear();
}
}
