#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/Renderable.h"

namespace ZRV_Engine
{
class RenderModel : public Renderable
{
public:
    // Stores M and makes the world box from the local box transformed by M.
    virtual void SetWorldMatrix(const Matrix4& world);
    const Matrix4& GetWorldMatrix() const { return m_WorldMatrix; }
    AABB GetAABB() const { return m_WorldBox; }

protected:
    Matrix4 m_WorldMatrix;
    AABB m_WorldBox;
    // The box before the world matrix; the world box is rebuilt from it on every
    // SetWorldMatrix, so repeated calls do not compound.
    AABB m_LocalBox;
};
}
