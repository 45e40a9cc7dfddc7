/*
 * Adds to the 2D model an on-top flag that starts out true.
 */
#pragma once

#include "ZRV_Engine/RenderModel2D.h"

namespace ZRV_Engine
{
class RenderModelTexture : public RenderModel2D
{
public:
    bool GetOnTop() const { return m_OnTop; }
    void SetOnTop(bool onTop) { m_OnTop = onTop; }

private:
    bool m_OnTop = true;
};
}
