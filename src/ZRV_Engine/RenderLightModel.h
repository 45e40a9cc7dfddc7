/*
 * Gives lights a common colour and strength, stored exactly as set.
 */
#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/Renderable.h"

namespace ZRV_Engine
{
class RenderLightModel : public Renderable
{
public:
    const Vector3& GetColor() const { return m_Color; }
    void SetColor(const Vector3& color) { m_Color = color; }
    float GetStrength() const { return m_Strength; }
    void SetStrength(float strength) { m_Strength = strength; }

protected:
    Vector3 m_Color;
    /* Zero until SetStrength is called, so a new light has no strength of its own. */
    float m_Strength = 0.0f;
};
}
