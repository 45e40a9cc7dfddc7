#include "ZRV_Engine/RenderModel3D.h"

#include "ZRV_Engine/ModelView.h"
#include "ZRV_Engine/RegisteredModelView.h"

namespace ZRV_Engine
{
namespace
{
VertexManipulationData s_Deformers[4];
}

VertexManipulationData* RenderModel3D::GetDeformerArray()
{
    return s_Deformers;
}

void RenderModel3D::SetWorldMatrix(const Matrix4& world)
{
    m_WorldMatrix = world;
    m_NormalMatrix = world.Inversed();
    m_NormalMatrix.Transpose();
    m_WorldBox = m_LocalBox.Transform(world);
}

void RenderModel3D::SetModelName(const char* name)
{
    const ModelView view = ZRV_CORE::RegisteredModelView(name);
    if (view.GetResourceError() != ResourceOk)
    {
        m_ModelName.clear();
        return;
    }
    std::vector<Material3D> materials;
    view.GetModelMaterials(materials);
    m_MaterialData.Assign(materials);
    m_LocalBox = view.GetModelAABB();
    m_WorldBox = m_LocalBox.Transform(m_WorldMatrix);
    m_ModelName = name;
}
}
