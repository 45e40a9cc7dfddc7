/*
 * Fills a shard: triangles go in as three loose vertices each, with no index list, so two
 * triangles that share an edge take six vertices, not four.
 */
#include "ZRV_Engine/RenderModelShard.h"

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
    if (!ZRV_CORE::CopyRegisteredMaterials(name, m_MaterialData))
    {
        m_ModelName.clear();
        return;
    }
    m_ModelName = name;
}
}
