#include "ZRV_Engine/RenderModelShard.h"

#include "ZRV_Engine/ModelView.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"

namespace ZRV_Engine
{
RenderModelShard::RenderModelShard(const RenderModelShard& other) : Renderable(other)
{
    *this = other;
}

RenderModelShard::RenderModelShard(RenderModelShard&& other) noexcept : Renderable(other)
{
    *this = std::move(other);
}

RenderModelShard& RenderModelShard::operator=(const RenderModelShard& other)
{
    if (this == &other)
        return *this;
    Renderable::operator=(other);
    m_ModelName = other.m_ModelName;
    ClearMaterials();
    for (const Material3D* material : other.m_MaterialData)
        m_MaterialData.push_back(new Material3D(*material));
    m_ShardVertices = other.m_ShardVertices;
    return *this;
}

RenderModelShard& RenderModelShard::operator=(RenderModelShard&& other) noexcept
{
    if (this == &other)
        return *this;
    Renderable::operator=(other);
    m_ModelName = std::move(other.m_ModelName);
    ClearMaterials();
    m_MaterialData.swap(other.m_MaterialData);
    m_ShardVertices = std::move(other.m_ShardVertices);
    return *this;
}

RenderModelShard::~RenderModelShard()
{
    ClearMaterials();
}

void RenderModelShard::ClearMaterials()
{
    for (Material3D* material : m_MaterialData)
        delete material;
    m_MaterialData.clear();
}

void RenderModelShard::AddTriangle(const ShardVertex& a, const ShardVertex& b, const ShardVertex& c)
{
    m_ShardVertices.push_back(a);
    m_ShardVertices.push_back(b);
    m_ShardVertices.push_back(c);
}

void RenderModelShard::SetModelName(const char* name)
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
    m_ModelName = name;
}
}
