#pragma once

#include "ZRV_Engine/RenderableType.h"

namespace ZRV_CORE
{
class BaseRenderData;
}

namespace ZRV_Engine
{
// Base of everything the renderer draws; owned by the registry and addressed
// from outside by (type, handle).
class Renderable
{
public:
    virtual ~Renderable() = default;

    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }
    bool GetStatic() const { return m_Static; }
    void SetStatic(bool isStatic) { m_Static = isStatic; }
    RenderableType GetRenderType() const { return m_Type; }
    int GetHandle() const { return m_Handle; }

protected:
    friend class ZRV_CORE::BaseRenderData;

    void* m_UserData = nullptr;
    bool m_Visible = true;
    bool m_Static = false;
    RenderableType m_Type = rt_SkyBox;
    int m_Handle = -1;
};
}
