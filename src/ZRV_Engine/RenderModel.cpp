/*
 * Keeps a model's world box in step with its matrix.
 */
#include "ZRV_Engine/RenderModel.h"

namespace ZRV_Engine
{
void RenderModel::SetWorldMatrix(const Matrix4& world)
{
    m_WorldMatrix = world;
    m_WorldBox = m_LocalBox.Transform(world);
}
}
