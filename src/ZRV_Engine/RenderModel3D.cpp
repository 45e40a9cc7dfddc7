#include "ZRV_Engine/RenderModel3D.h"

#include "ZRV_Engine/ModelView.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"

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

RenderModel3D::RenderModel3D(const RenderModel3D& other) : RenderModel(other)
{
    *this = other;
}

RenderModel3D::RenderModel3D(RenderModel3D&& other) noexcept : RenderModel(other)
{
    *this = std::move(other);
}

RenderModel3D& RenderModel3D::operator=(const RenderModel3D& other)
{
    if (this == &other)
        return *this;
    RenderModel::operator=(other);
    m_ModelName = other.m_ModelName;
    m_NormalMatrix = other.m_NormalMatrix;
    CopyMaterialsFrom(other.m_MaterialData);
    m_FaceSeperation = other.m_FaceSeperation;
    m_Deformable = other.m_Deformable;
    m_Materializable = other.m_Materializable;
    m_MaterializerID = other.m_MaterializerID;
    return *this;
}

RenderModel3D& RenderModel3D::operator=(RenderModel3D&& other) noexcept
{
    if (this == &other)
        return *this;
    RenderModel::operator=(other);
    m_ModelName = std::move(other.m_ModelName);
    m_NormalMatrix = other.m_NormalMatrix;
    ClearMaterials();
    m_MaterialData.swap(other.m_MaterialData);
    m_FaceSeperation = other.m_FaceSeperation;
    m_Deformable = other.m_Deformable;
    m_Materializable = other.m_Materializable;
    m_MaterializerID = other.m_MaterializerID;
    return *this;
}

RenderModel3D::~RenderModel3D()
{
    ClearMaterials();
}

void RenderModel3D::ClearMaterials()
{
    for (Material3D* material : m_MaterialData)
        delete material;
    m_MaterialData.clear();
}

void RenderModel3D::CopyMaterialsFrom(const std::vector<Material3D*>& source)
{
    ClearMaterials();
    m_MaterialData.reserve(source.size());
    for (const Material3D* material : source)
        m_MaterialData.push_back(new Material3D(*material));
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
    ZRV_CORE::ResourceManager* resources = ZRV_CORE::RenderSystem::GetResourceManager();
    ModelView view(resources && name ? resources->GetModel(name) : nullptr);
    if (view.GetResourceError() != ResourceOk)
    {
        m_ModelName.clear();
        return;
    }
    std::vector<Material3D> materials;
    view.GetModelMaterials(materials);
    ClearMaterials();
    for (const Material3D& material : materials)
        m_MaterialData.push_back(new Material3D(material));
    m_LocalBox = view.GetModelAABB();
    m_WorldBox = m_LocalBox.Transform(m_WorldMatrix);
    m_ModelName = name;
}
}
