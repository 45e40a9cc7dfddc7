/*
 * A light with a position and a range, which also yields the world matrix of its volume.
 */
#pragma once

#include "ZRV_Engine/RenderLightModel.h"

namespace ZRV_Engine
{
class RenderPointLight : public RenderLightModel
{
public:
    const Vector3& GetPosition() const { return m_Position; }
    void SetPosition(const Vector3& position) { m_Position = position; }
    float GetRadiusRange() const { return m_RadiusRange; }
    void SetRadiusRange(float range) { m_RadiusRange = range; }
    // The unit light volume scaled to the range and moved to the position.
    Matrix4 GetWorldMatrix() const
    {
        // The translation ends each row: range 5 at (1, 2, 3) starts with 5, 0, 0, 1, taking x = 1
        // to 6.
        return Matrix4(m_RadiusRange, 0, 0, m_Position.x, 0, m_RadiusRange, 0, m_Position.y, 0, 0, m_RadiusRange,
                       m_Position.z, 0, 0, 0, 1);
    }

protected:
    Vector3 m_Position;
    float m_RadiusRange = 0.0f;
};
}
