/*
 * Adds an orientation offset and an on-top flag to a 2-D model, both plain stored values that
 * change nothing else in it.
 */
#pragma once

#include "ZRV_Engine/RenderModel2D.h"

namespace ZRV_Engine
{
class RenderModelBillboard : public RenderModel2D
{
public:
    const Vector3& GetOrientationOffset() const { return m_OrientationOffset; }
    void SetOrientationOffset(const Vector3& offset) { m_OrientationOffset = offset; }
    bool GetOnTop() const { return m_OnTop; }
    void SetOnTop(bool onTop) { m_OnTop = onTop; }

private:
    Vector3 m_OrientationOffset;
    bool m_OnTop = false;
};
}
