/*
 * Plain holder of a position, a radius and an id: the setters store what they get without a range
 * check, and a new object has radius 0 and id 0 until they run.
 */
#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/Renderable.h"

namespace ZRV_Engine
{
// A sphere that dissolves in the materializable models of the same id.
class RenderModelMaterializer : public Renderable
{
public:
    const Vector3& GetPosition() const { return m_Position; }
    void SetPosition(const Vector3& position) { m_Position = position; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    int GetMaterializerID() const { return m_MaterializerID; }
    void SetMaterializerID(int id) { m_MaterializerID = id; }

private:
    Vector3 m_Position;
    float m_Radius = 0.0f;
    int m_MaterializerID = 0;
};
}
