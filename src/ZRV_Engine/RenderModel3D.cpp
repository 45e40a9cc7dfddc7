/*
 * Keeps a 3-D model's matrices, materials and boxes consistent.
 */
#include "ZRV_Engine/RenderModel3D.h"

#include "ZRV_Engine/RegisteredModelView.h"

namespace ZRV_Engine
{
namespace
{
// The size must match GetDeformerArrayMaxSize, which returns 4.
VertexManipulationData s_Deformers[4];
}

VertexManipulationData* RenderModel3D::GetDeformerArray()
{
    return s_Deformers;
}

void RenderModel3D::SetWorldMatrix(const Matrix4& world)
{
    m_WorldMatrix = world;
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling.
    m_NormalMatrix = world.Inversed();
    m_NormalMatrix.Transpose();
    m_WorldBox = m_LocalBox.Transform(world);
}

void RenderModel3D::SetModelName(const char* name)
{
    if (!ZRV_CORE::CopyRegisteredMaterials(name, m_MaterialData, &m_LocalBox))
    {
        m_ModelName.clear();
        return;
    }
    // Uses the current matrix, so name and matrix can be set in either order.
    m_WorldBox = m_LocalBox.Transform(m_WorldMatrix);
    m_ModelName = name;
}
}
