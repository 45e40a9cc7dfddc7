#include "ZRV_Engine/RenderModelShard.h"

#include "ZRV_Engine/ModelView.h"
#include "ZRV_Engine/RegisteredModelView.h"

namespace ZRV_Engine
{
void RenderModelShard::AddTriangle(const ShardVertex& a, const ShardVertex& b, const ShardVertex& c)
{
    m_ShardVertices.push_back(a);
    m_ShardVertices.push_back(b);
    m_ShardVertices.push_back(c);
}

void RenderModelShard::SetModelName(const char* name)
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
    m_ModelName = name;
}
}
